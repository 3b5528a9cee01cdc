target_sources(platform PRIVATE
  d3d9_device.cpp
  d3d9_pipeline.cpp
  d3d9_buffers.cpp
  d3dx9_math.cpp
  d3dx9_texture.cpp
)
target_link_libraries(platform PRIVATE PkgConfig::SDL2 PkgConfig::EPOXY)
