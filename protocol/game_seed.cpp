#include "protocol/game_seed.h"

uint32_t GameSeed(uint32_t matchSeed, uint32_t gameNumber) {
    if (gameNumber == 0) return matchSeed;
    // SplitMix64's finaliser over both numbers: every bit of either reaches every bit of the result.
    uint64_t mixed = (uint64_t{matchSeed} << 32 | gameNumber) + 0x9E3779B97F4A7C15u;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9u;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
    return static_cast<uint32_t>((mixed ^ (mixed >> 31)) >> 32);
}
