// Small helpers shared by the model's rule files; not part of its interface.
#pragma once

#include "game/game.h"

namespace rules {

// Step of each Direction, indexed by UP, DOWN, LEFT, RIGHT.
inline constexpr int kStepX[4] = {0, 0, -1, 1};
inline constexpr int kStepY[4] = {-1, 1, 0, 0};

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

// Pips on top of a die in this orientation.
inline int Top(int orientation) {
    return orientation / 4 + 1;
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
