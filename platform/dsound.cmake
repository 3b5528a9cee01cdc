# The DirectSound layer and what it stands on: the last-error code and the list
# of what the layer releases at the program's end. The platform library and the
# fuzz build (tests/fuzz) both compile these.
set(ROLVO_DSOUND_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/dsound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win32_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_end.cpp
)
