// The browser build draws its boards with its own rand(), which must give the
// numbers this C library's does: the same second, the same board.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/html5/c_random.h"

namespace {

TEST(CRandom, DrawsWhatThisCLibraryDraws) {
    // The seeds that make glibc's start-up special (0 acts as 1), a second
    // of the play test, and seeds past 2^31 that turn negative as its words.
    for (unsigned seed : {0u, 1u, 2u, 1767320753u, 2147483647u, 2147483648u, 4294967295u}) {
        std::srand(seed);
        CRandom generator(seed);
        for (int i = 0; i < 10000; ++i) {
            ASSERT_EQ(generator.Next(), std::rand()) << "seed " << seed << ", number " << i;
        }
    }
}

TEST(CRandom, StartsAsIfSeededWithOne) {
    std::srand(1);
    CRandom generator;
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(generator.Next(), std::rand()) << "number " << i;
    }
}

}  // namespace
