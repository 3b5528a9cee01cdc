// Calls of the Direct3D 9 layer that Direct3D itself does not have: the D3DX
// texture loader, the tests and the benchmarks use them. The game never
// includes this header.
#pragma once

#include <vector>

#include "platform/d3d9.h"

// A width x height texture from rows given top row first, 4 bytes a pixel (red,
// green, blue, unused), like D3DFMT_X8R8G8B8: it samples an alpha of 1.
HRESULT CreateTextureFromPixels(IDirect3DDevice9* device, int width, int height, const BYTE* pixels,
                                IDirect3DTexture9** ppTexture);

// The back buffer as it is now: rows top first, each pixel 0xFFRRGGBB.
HRESULT ReadBackBuffer(IDirect3DDevice9* device, std::vector<D3DCOLOR>* pixels, int* width, int* height);

// Present waits for the display's refresh (on, the default presentation
// interval) or returns at once (off, for benchmarks).
void SetPresentPacing(IDirect3DDevice9* device, bool on);
