# The protocol's sources: the protocol library and the fuzz build (tests/fuzz)
# both compile these, so a new file reaches both.
set(ROLVO_PROTOCOL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/wire.cpp
  ${CMAKE_CURRENT_LIST_DIR}/room_code.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/match_log.cpp
)
