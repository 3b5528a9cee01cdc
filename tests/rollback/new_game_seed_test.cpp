#include <gtest/gtest.h>

#include <set>

#include "rollback/new_game_seed.h"

namespace {

// Games started at nearby ticks of a match, or at one tick of nearby matches,
// get boards of their own.
TEST(NewGameSeed, NearbyTicksAndMatchesAllDiffer) {
    std::set<uint32_t> seeds;
    for (uint32_t matchSeed : {0u, 1u, 2u, 123456789u, 4294967295u})
        for (int tick = 0; tick < 1000; ++tick)
            seeds.insert(NewGameSeed(matchSeed, tick));
    EXPECT_EQ(seeds.size(), 5000u);
}

}  // namespace
