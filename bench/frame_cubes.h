// What one frame of Render draws, as a plain GL renderer must draw it to show
// the same picture.
#pragma once

#include <vector>

#include "platform/d3d9_bench.h"

struct FrameCubes {
    std::vector<PlainCube> cubes;
    D3DMATRIX view;
    D3DMATRIX projection;
};

// Runs Render once with a recording device in place of g_pd3dDevice.
FrameCubes RecordFrameCubes();
