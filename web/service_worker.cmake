# Writes the page's service worker: TEMPLATE configured into OUTPUT with the
# FILES of FOLDER it keeps, and the name of its cache, a hash of those files'
# bytes and of the worker's own code, so that any change to either names a
# new cache.
#
# cmake -DFOLDER=... -DFILES=a;b -DTEMPLATE=... -DOUTPUT=... -P service_worker.cmake
foreach(variable FOLDER FILES TEMPLATE OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "service_worker.cmake needs -D${variable}=...")
  endif()
endforeach()
file(SHA256 ${TEMPLATE} digests)
set(names)
foreach(name IN LISTS FILES)
  file(SHA256 ${FOLDER}/${name} digest)
  string(APPEND digests " ${name} ${digest}")
  list(APPEND names "\"${name}\"")
endforeach()
string(SHA256 hash "${digests}")
string(SUBSTRING ${hash} 0 16 ROLVO_BUILD_HASH)
list(JOIN names ", " ROLVO_KEPT_FILES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
