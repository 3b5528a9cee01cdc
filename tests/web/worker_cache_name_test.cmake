# The service worker's cache name, as web/service_worker.cmake writes it for
# a folder of files: the same bytes name the same cache, a byte changed in
# any kept file names another, and so does a file more.
#
# cmake -DSOURCE_DIR=web -DSCRATCH=folder -P worker_cache_name_test.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/data)

function(cache_name files out)
  execute_process(COMMAND ${CMAKE_COMMAND} -DFOLDER=${SCRATCH}/data "-DFILES=${files}"
                          -DTEMPLATE=${SOURCE_DIR}/service_worker.js.in -DOUTPUT=${SCRATCH}/service_worker.js
                          -P ${SOURCE_DIR}/service_worker.cmake
                  COMMAND_ERROR_IS_FATAL ANY)
  file(STRINGS ${SCRATCH}/service_worker.js line REGEX "^const kCache = ")
  if(NOT line MATCHES "\"([0-9a-f]+)\"")
    message(FATAL_ERROR "no cache name in the worker: ${line}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

file(WRITE ${SCRATCH}/data/index.html "<!DOCTYPE html>")
file(WRITE ${SCRATCH}/data/rolvo.wasm "wasm, one build")
set(files index.html rolvo.wasm)
cache_name("${files}" first)
cache_name("${files}" again)
file(WRITE ${SCRATCH}/data/rolvo.wasm "wasm, another build")
cache_name("${files}" rebuilt)
file(WRITE ${SCRATCH}/data/zap.wav "RIFF")
cache_name("index.html;rolvo.wasm;zap.wav" more)
file(STRINGS ${SCRATCH}/service_worker.js kept REGEX "^const kKept = ")

set(failures)
if(NOT first STREQUAL again)
  list(APPEND failures "the same files named two caches: ${first} and ${again}")
endif()
if(first STREQUAL rebuilt)
  list(APPEND failures "a changed rolvo.wasm kept the cache name ${first}")
endif()
if(rebuilt STREQUAL more)
  list(APPEND failures "a file more kept the cache name ${rebuilt}")
endif()
if(NOT kept MATCHES "\\[\"index.html\", \"rolvo.wasm\", \"zap.wav\"\\]")
  list(APPEND failures "the worker keeps ${kept}")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "cache names: ${first}, then ${rebuilt}, then ${more}")
file(REMOVE_RECURSE ${SCRATCH})
