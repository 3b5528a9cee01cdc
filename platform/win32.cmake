target_sources(platform PRIVATE win32_system.cpp)
target_link_libraries(platform PRIVATE PkgConfig::SDL2)
