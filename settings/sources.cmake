# The settings' sources: the settings library and the fuzz build (tests/fuzz)
# both compile these, so a new file reaches both.
set(ROLVO_SETTINGS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/key_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_text.cpp
)
