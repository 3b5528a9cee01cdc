// The game's generator must give the numbers this C library's rand() does:
// the same seed, the same board and the same rises, natively and in the page.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/game.h"

namespace {

TEST(GameRandom, DrawsWhatThisCLibraryDraws) {
    // The seeds that make glibc's start-up special (0 acts as 1), a second
    // of the play test, and seeds past 2^31 that turn negative as its words.
    for (unsigned seed : {0u, 1u, 2u, 1767320753u, 2147483647u, 2147483648u, 4294967295u}) {
        std::srand(seed);
        GameRandom generator(seed);
        for (int i = 0; i < 10000; ++i) {
            ASSERT_EQ(generator.Next(), std::rand()) << "seed " << seed << ", number " << i;
        }
    }
}

TEST(GameRandom, StartsAsIfSeededWithOne) {
    std::srand(1);
    GameRandom generator;
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(generator.Next(), std::rand()) << "number " << i;
    }
}

// A seed deals the board rand() would: state, then orientation, x-major, the
// start cells always dice; the rises go on from the same sequence.
TEST(GameRandom, ASeedDealsTheBoardAndRisesOfTheCLibrary) {
    for (unsigned seed : {1u, 1767225699u, 4000000000u}) {
        SCOPED_TRACE(seed);
        Game g(0, 7, 2, seed);
        std::srand(seed);
        for (int x = 0; x < 7; ++x) {
            for (int y = 0; y < 7; ++y) {
                const int state = std::rand() % 2 == 1 ? FREE : OCCUPIED;
                const int orientation = std::rand() % 24;
                const bool start = (x == 1 && y == 1) || (x == 5 && y == 5);
                EXPECT_EQ(g.board[x][y].state, start ? OCCUPIED : state) << x << "," << y;
                EXPECT_EQ(g.board[x][y].orientation, orientation) << x << "," << y;
            }
        }
        EXPECT_EQ(g.random.Next(), std::rand());
        g.Seed(seed + 1);
        std::srand(seed + 1);
        EXPECT_EQ(g.random.Next(), std::rand());
    }
}

}  // namespace
