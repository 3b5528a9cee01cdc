// Yardsticks for the benchmarks, in their own library that only bench/ links:
// the same cubes drawn straight with GL, as a hand-written GL renderer would,
// a wait for the GPU, and a bare SDL window with a GL context.
#pragma once

#include "platform/d3d9.h"

// One cube of a plain frame.
struct PlainCube {
    D3DMATRIX world;      // model to world, the die's orientation included
    D3DCOLORVALUE color;  // multiplies the texel; its alpha is the alpha blended
};

// The GL objects of a plain frame: its own program and vertex array over the
// device's cube buffers (XYZ|TEX1, 16-bit indices) and texture.
struct PlainGlRenderer;

// Null when the program cannot be built.
PlainGlRenderer* CreatePlainGlRenderer(IDirect3DDevice9* device, IDirect3DTexture9* texture,
                                       IDirect3DVertexBuffer9* vertices, IDirect3DIndexBuffer9* indices);

// Clears to clearColor and depth 1, draws the cubes with source-alpha blending
// and depth test, no culling (the states the game gives the device), and hands
// the back buffer to the device's Present. The device's GL bindings are put
// back before it presents. Returns what Present returns.
HRESULT DrawPlainGlFrame(PlainGlRenderer* renderer, D3DCOLOR clearColor, const D3DMATRIX& view,
                         const D3DMATRIX& projection, const PlainCube* cubes, int count);

// Returns once the GPU has done all the work handed to it, so that a timed
// frame includes its drawing.
void FinishGpuWork();

// An 800 x 600 window with the title given that shows one cleared frame and
// waits until it is asked to close; 0, or 1 when SDL or GL fails.
int RunBareGlWindow(const char* title);
