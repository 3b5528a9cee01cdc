target_link_libraries(platform PRIVATE PkgConfig::SDL2 PkgConfig::EPOXY)

# The benchmarks' yardsticks (d3d9_bench.h), in a library of their own that
# only bench/ links.
if(ROLVO_BENCH)
  add_library(platform_bench STATIC d3d9_bench.cpp)
  target_link_libraries(platform_bench PUBLIC platform PRIVATE PkgConfig::SDL2 PkgConfig::EPOXY)
  target_include_directories(platform_bench PRIVATE native)
endif()
