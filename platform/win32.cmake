target_sources(platform PRIVATE win32_system.cpp win32_window.cpp win32_keys.cpp win32_dialog.cpp
  win32_gamepad.cpp process_end.cpp)
target_link_libraries(platform PRIVATE PkgConfig::SDL2)

# The process entry, which calls the program's WinMain. An object library, so
# that a program made only of libraries still has a source file and its main.
add_library(platform_main OBJECT win32_main.cpp)
target_link_libraries(platform_main PUBLIC platform)
