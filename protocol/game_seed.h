// The seed of each game of a match. A new game travels in the input stream as
// a flag, so both sides start it at the same tick; its board then follows from
// the match's seed and the game's number, with no message of its own.
#pragma once

#include <cstdint>

// Game 0 is dealt from the match seed itself; each later game from a mix of
// the two, so consecutive games look unrelated.
uint32_t GameSeed(uint32_t matchSeed, uint32_t gameNumber);
