// Seeded stand-ins for two players at the keyboard and for the main loop's clock:
// each player holds a key (now and then two, or none) for a while, and the turns
// take mostly a frame's time, sometimes a longer stall of up to five seconds.
#pragma once

#include <cstdint>
#include <random>

#include "tests/replay/replay.h"

class RandomInput {
public:
    explicit RandomInput(std::uint32_t seed) : rng_(seed) {}
    Turn Next();

private:
    struct Hand {
        unsigned keys = 0;
        int turnsLeft = 0;
    };
    unsigned Draw(unsigned low, unsigned high) { return low + rng_() % (high - low + 1); }
    void Regrip(Hand& hand, int firstKey);

    std::mt19937 rng_;
    Hand hands_[2];
};
