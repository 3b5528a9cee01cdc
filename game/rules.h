// Small helpers shared by the model's rule files; not part of its interface.
#pragma once

#include "game/constants.h"
#include "game/game.h"

namespace rules {

inline bool IsStep(int direction) {
    return direction >= UP && direction <= RIGHT;
}

inline bool HasPlayer(const Game& g, int player) {
    return player >= 0 && player < g.playerCount;
}

// The cell at (x, y), or null off the board: event fields and player positions
// are plain data, so every board access from them goes through here.
inline Cell* At(const Game& g, int x, int y) {
    if (x < 0 || y < 0 || x >= g.boardSize || y >= g.boardSize) return nullptr;
    return &g.board[x][y];
}

inline bool IsSinkingOrRising(const Cell& c) {
    return c.state == SINKING || c.state == RISING;
}

// The game time `ms` from now. The clock is added in unsigned arithmetic so that
// it wraps instead of overflowing.
inline int Later(int now, unsigned ms) {
    return static_cast<int>(static_cast<unsigned>(now) + ms);
}

}  // namespace rules
