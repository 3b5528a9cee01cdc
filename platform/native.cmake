# The desktop backend: SDL2 for the window, keys, the mouse, fingers, gamepads, clock, message
# boxes and the clipboard, OpenGL 3.3 core through libepoxy for the device, OpenAL Soft for the
# sound, libwebsockets for online play, a file of the XDG base directories
# for the settings; no page to tell of online play, no tab to keep a seat for.
target_include_directories(platform PRIVATE native)
target_sources(platform PRIVATE
  native/win32_time.cpp
  native/win32_window.cpp
  native/win32_keys.cpp
  native/win32_mouse.cpp
  native/win32_pointer.cpp
  native/win32_window_style.cpp
  native/win32_dialog.cpp
  native/win32_gamepad.cpp
  native/clipboard.cpp
  native/sdl_gl_surface.cpp
  native/websocket.cpp
  native/settings_store.cpp
  native/own_window.cpp
  native/page_channel.cpp
  native/tab_store.cpp
)
target_link_libraries(platform PRIVATE PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::OPENAL PkgConfig::WEBSOCKETS)

# The benchmarks' yardsticks (d3d9_bench.h), in a library of their own that
# only bench/ links.
if(ROLVO_BENCH)
  add_library(platform_bench STATIC native/d3d9_bench.cpp)
  target_link_libraries(platform_bench PUBLIC platform PRIVATE PkgConfig::SDL2 PkgConfig::EPOXY)
  target_include_directories(platform_bench PRIVATE native)
endif()
