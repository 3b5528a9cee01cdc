target_sources(platform PRIVATE win32_time.cpp win32_window.cpp win32_keys.cpp win32_dialog.cpp
  win32_gamepad.cpp sdl_gl_surface.cpp)
target_link_libraries(platform PRIVATE PkgConfig::SDL2)
