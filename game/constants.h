// The numbers the rules run on. The model plays by them; whatever shows,
// plans or predicts the game (the renderer, the computer player, the tests)
// reads them here, so that a change to a rule is made once.
#pragma once

// The board the program plays on, alone or online.
inline constexpr int kBoardSize = 7;
// The start cells (1 and n - 2) need at least three cells per side to lie on
// the board apart from its edge, so smaller boards are raised to this.
inline constexpr int kMinBoardSize = 3;

// A walk, push or roll takes this long from its start to its landing.
inline constexpr int kMoveMs = 300;
// A matched die sinks from a full die to nothing over this time.
inline constexpr int kSinkMs = 10000;
// A new die takes this long to rise: it waits kRiseWaitMs just out of the
// ground, at kRiseStartHeight, then grows to a full die.
inline constexpr int kRiseMs = 3000;
inline constexpr int kRiseWaitMs = 1000;
inline constexpr float kRiseStartHeight = 0.05f;
// Every update that moves the clock on draws a number from the game's
// generator; a die rises when it is kRiseDraw modulo kRiseChance.
inline constexpr int kRiseChance = 100;
inline constexpr int kRiseDraw = 6;

// Height of a sinking die msLeft before it is gone.
inline float SinkingHeight(unsigned msLeft) {
    return msLeft / static_cast<float>(kSinkMs);
}

// Height of a rising die msLeft before it comes to rest.
inline float RisingHeight(unsigned msLeft) {
    constexpr unsigned kGrowMs = kRiseMs - kRiseWaitMs;
    if (msLeft > kGrowMs) return kRiseStartHeight;
    return (1.0f - msLeft / static_cast<float>(kGrowMs)) * (1.0f - kRiseStartHeight) + kRiseStartHeight;
}

// The step of each Direction, indexed by UP, DOWN, LEFT, RIGHT.
inline constexpr int kStepX[4] = {0, 0, -1, 1};
inline constexpr int kStepY[4] = {-1, 1, 0, 0};
// Neighbours in the order the match test takes them: left, right, up, down.
inline constexpr int kNeighbourX[4] = {-1, 1, 0, 0};
inline constexpr int kNeighbourY[4] = {0, 0, -1, 1};

// Pips on top of a die in this orientation (0..23).
inline int Top(int orientation) {
    return orientation / 4 + 1;
}

// The orientation after rolling one cell UP, DOWN, LEFT, RIGHT: the die tips over
// its bottom edge on that side, so the face on the opposite side comes to the top.
inline constexpr int kRollTable[24][4] = {
    {14, 8, 4, 16},  {5, 17, 9, 15},  {10, 12, 18, 6}, {19, 7, 13, 11}, {13, 9, 20, 0},  {21, 1, 10, 14},
    {11, 15, 2, 22}, {3, 23, 12, 8},  {0, 22, 7, 17},  {4, 18, 23, 1},  {20, 2, 19, 5},  {16, 6, 3, 21},
    {2, 20, 17, 7},  {18, 4, 21, 3},  {22, 0, 5, 19},  {6, 16, 1, 23},  {15, 11, 0, 20}, {1, 21, 8, 12},
    {9, 13, 22, 2},  {23, 3, 14, 10}, {12, 10, 16, 4}, {17, 5, 11, 13}, {8, 14, 6, 18},  {7, 19, 15, 9},
};
