// Each player's colour: the tint of the dice sinking to its credit and the ink
// of its score. Player 1 is red, player 2 blue.
#pragma once

#include "platform/d3d9.h"

inline constexpr D3DCOLOR kPlayerColors[2] = {0xFFFF6666, 0xFF6666FF};
