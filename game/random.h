// The game's chance: the numbers Debian's C library gives rand() after
// srand(seed) (glibc's default additive generator), so that a seed deals the
// boards and rises it always has, natively and in the browser, whose C library
// draws others. Its whole state is these fields: a copy of the game keeps its
// future.
#pragma once

#include <cstdint>

struct GameRandom {
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;

    uint32_t table[kDegree];
    int32_t front;  // the entry that takes the sum
    int32_t rear;

    explicit GameRandom(unsigned seed = 1) { Seed(seed); }

    void Seed(unsigned seed);
    // 0 to RAND_MAX (2^31 - 1).
    int Next();
};
