target_sources(platform PRIVATE
  d3d9_device.cpp
  d3d9_pipeline.cpp
  d3d9_buffers.cpp
  d3dx9_math.cpp
  d3dx9_texture.cpp
  d3dx9_font.cpp
  d3dx9_sprite.cpp
  d3d9_screen_quads.cpp
)
target_link_libraries(platform PRIVATE PkgConfig::SDL2 PkgConfig::EPOXY)

# The benchmarks' yardsticks (d3d9_bench.h), in a library of their own that
# only bench/ links.
if(ROLVO_BENCH)
  add_library(platform_bench STATIC d3d9_bench.cpp)
  target_link_libraries(platform_bench PUBLIC platform PRIVATE PkgConfig::SDL2 PkgConfig::EPOXY)
endif()
