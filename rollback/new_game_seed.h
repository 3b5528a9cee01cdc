// The seed of each new game in a match, for the boards both sides deal alike.
#pragma once

#include <cstdint>

// The seed of the game started at `tick` in a match whose first game was
// dealt from `matchSeed`: both sides deal the same board without a word.
uint32_t NewGameSeed(uint32_t matchSeed, int tick);
