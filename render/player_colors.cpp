#include "render/player_colors.h"

PlayerColorPair g_playerColors = kStandardColors;

const PlayerColorPair& PlayerColorsOf(PlayerColours choice) {
    return choice == PlayerColours::colourBlind ? kColorBlindColors : kStandardColors;
}
