// The computer player's own copy of a game: the board as a player sees it, with
// every change a player can see coming (a die landing, a sink running out, a
// rise coming to rest with the face it showed on the way up) kept as a time,
// so that moves can be tried ahead on it without touching the game. Times are
// milliseconds from the moment of the copy. The rules here are the game's own,
// read off the same fields, for one player's moves.
#pragma once

#include <cstdint>

#include "game/constants.h"
#include "game/game.h"

namespace bot {

inline constexpr int kMaxBoardSize = 15;
// No change is coming.
inline constexpr int kNever = 1 << 30;

// A cell in a state of the game's CellState until `until`, then in `next`
// until `nextUntil`. A sinking die is gone (FREE) and a rising one rests
// (OCCUPIED) once its time is up, in either of the two. A die in motion (the
// four sliding and rolling states) lands at `until`; the cell a rolled die
// leaves for a rising one's takes that rise over.
struct Spot {
    std::int8_t state;
    std::int8_t next;
    std::int8_t orientation;  // of the die, a rising one included
    std::int32_t chain;       // grows with every chain onto the die while it sinks
    std::int32_t until;
    std::int32_t nextUntil;
};

// A player as the plans move it. Smashed, it counts as standing at ground
// level: from smashedFrom on, which is kNever while no die is coming down on it.
struct Walker {
    int x;
    int y;
    int smashedFrom;

    bool Smashed(int t) const { return t >= smashedFrom; }
};

struct World {
    int size;
    const int (*rollTable)[4];
    Spot spots[kMaxBoardSize * kMaxBoardSize];

    Spot& at(int x, int y) { return spots[x * size + y]; }
    const Spot& at(int x, int y) const { return spots[x * size + y]; }
    bool OnBoard(int x, int y) const { return x >= 0 && y >= 0 && x < size && y < size; }
};

// Copies only the cells in use.
void CopyWorld(World& to, const World& from);

// The board as a player sees it now, with the dice in motion settled at their
// landing times and the landings' matches played out. False for a board too
// large.
bool Capture(const Game& game, World* world);

// Where a player will stand once its move under way ends, and in *start when
// that is (0 when it is ready). A ready player is smashed from the moment a
// die pushed or rolled onto its cell lands.
Walker Locate(const Game& game, int player, int* start);

// A cell's state at time t: FREE, OCCUPIED, SINKING, RISING, or a moving state.
int StateAt(const Spot& spot, int t);
float HeightAt(const Spot& spot, int t);
// 1 on a die's top, 0 at ground level, -1 for a die in motion.
int LevelAt(const Spot& spot, int t);

// Whether the walker may start a move in `direction` at time t, by the game's rules.
bool CanStep(const World& world, const Walker& walker, int direction, int t);

// Carries out a move started at time t (CanStep allowed it): the walk, push
// or roll, and what the die matches where it lands at t + kMoveMs. Returns
// the points the move scores.
int Step(World& world, Walker& walker, int direction, int t);

}  // namespace bot
