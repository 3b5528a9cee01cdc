target_sources(platform PRIVATE dsound.cpp)
target_link_libraries(platform PRIVATE PkgConfig::OPENAL)
