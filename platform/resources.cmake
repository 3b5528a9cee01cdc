target_sources(platform PRIVATE resources.cpp)
