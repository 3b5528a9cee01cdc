target_link_libraries(platform PRIVATE PkgConfig::OPENAL)
