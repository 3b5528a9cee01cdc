// Where each of the board's four directions points on the screen from a
// camera: a swipe drawn on the screen walks the direction that looks most
// like it, wherever the camera has been moved.
#pragma once

#include <array>

#include "platform/d3dx9.h"

// On the screen, in square units: x to the right, y downwards.
struct ScreenVector {
    float x;
    float y;
};

// By Direction: UP, DOWN, LEFT, RIGHT; each of unit length, or zero where
// the camera looks straight along it.
using ScreenDirections = std::array<ScreenVector, 4>;

// A step from the board's centre in each direction, seen through the camera
// at `camera` looking at the centre with the field of view `fov` (radians)
// at the client area's width / height `aspect`.
ScreenDirections BoardDirectionsOnScreen(const D3DXVECTOR3& camera, float fov, float aspect);

// The same for the camera the frame is drawn with now (app/globals.h).
ScreenDirections BoardDirectionsOnScreenNow();
