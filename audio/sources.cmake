# The sound globals and the WAV loader; the audio library and the fuzz build
# (tests/fuzz) both compile these.
set(ROLVO_AUDIO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wave.cpp
)
