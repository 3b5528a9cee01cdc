// Each player's colour: the tint of the dice sinking to its credit and the ink
// of its score, with its name for the texts that say it. Player 1 is red and
// player 2 blue, or, for the colour-blind, vermilion and sky blue.
#pragma once

#include <array>

#include "platform/d3d9.h"
#include "settings/settings.h"

struct PlayerColor {
    D3DCOLOR color;
    const char* name;
};

using PlayerColorPair = std::array<PlayerColor, 2>;

// Lightened, the reds most: on the dark background the scores must read, and
// under the tint every face must keep a colour of its own.
inline constexpr PlayerColorPair kStandardColors = {{{0xFFFF6666, "red"}, {0xFF6666FF, "blue"}}};
inline constexpr PlayerColorPair kColorBlindColors = {{{0xFFFF9955, "vermilion"}, {0xFF56B4E9, "sky blue"}}};

// The pair the settings' choice names.
const PlayerColorPair& PlayerColorsOf(PlayerColours choice);

// The pair the settings applied chose; the standard one until then.
extern PlayerColorPair g_playerColors;
