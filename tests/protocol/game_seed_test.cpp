#include <gtest/gtest.h>

#include <set>

#include "protocol/game_seed.h"

namespace {

TEST(GameSeed, TheFirstGameIsDealtFromTheMatchSeed) {
    for (uint32_t seed : {0u, 1u, 4294967295u})
        EXPECT_EQ(GameSeed(seed, 0), seed);
}

TEST(GameSeed, LaterGamesOfAMatchAllDiffer) {
    for (uint32_t matchSeed : {0u, 1u, 2u, 123456789u}) {
        std::set<uint32_t> seeds;
        for (uint32_t game = 0; game < 1000; ++game)
            seeds.insert(GameSeed(matchSeed, game));
        EXPECT_EQ(seeds.size(), 1000u) << matchSeed;
    }
}

}  // namespace
