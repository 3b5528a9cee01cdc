#include "rollback/new_game_seed.h"

uint32_t NewGameSeed(uint32_t matchSeed, int tick) {
    // splitmix64's finaliser over both: nearby ticks give unrelated seeds.
    uint64_t z = (static_cast<uint64_t>(matchSeed) << 32 | static_cast<uint32_t>(tick)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>(z ^ (z >> 31));
}
