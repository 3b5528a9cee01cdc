// The random numbers of the desktop build's C library (glibc's rand(), its
// default additive generator), for the browser build, whose C library (musl)
// draws others. The game draws its boards with rand(): the same seed must
// give the same board, and so the same game, in both builds.
#pragma once

#include <cstdint>

class CRandom {
public:
    explicit CRandom(unsigned seed = 1) { Seed(seed); }

    void Seed(unsigned seed);
    // 0 to RAND_MAX (2^31 - 1).
    int Next();

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;

    uint32_t state[kDegree];
    int front = kSeparation;  // the entry that takes the sum
    int rear = 0;
};
