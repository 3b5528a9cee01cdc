// A million ticks of random play through the sync test at depth 8: every tick
// is run, the game goes back eight ticks and runs them again, and no state
// and no log line may differ. The play must reach the rules where state hides:
// chains, smashes, the one-pip rule, rises taken over, game over, new games
// and pauses.
#include "rollback/sync_test.h"

#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/rollback/random_inputs.h"

namespace {

constexpr int kTicks = 1'000'000;
constexpr int kDepth = 8;
// A finished game stays on the screen this long before a new one starts.
constexpr int kTicksAfterGameOver = 300;

class Console : public GameLog {
public:
    void Line(const char* text) override {
        for (auto& [start, count] : seen)
            count += std::string_view(text).find(start) != std::string_view::npos;
    }
    std::map<std::string, int> seen = {{"Chainscore: ", 0},    {"Smashing player", 0},    {"1's sunk!", 0},
                                       {"caught a RISE event", 0}, {"Game over!!", 0}};
};

TEST(SyncTest, AMillionTicksRunAgainEightTicksBackWithoutADifference) {
    Console console;
    SyncTest sync(77, kDepth, &console);
    const RandomInputs::Rates rates{5000, 0};
    RandomInputs players[2] = {{1, rates}, {2, rates}};
    int newGames = 0, pauses = 0, over = 0;
    for (int tick = 0; tick < kTicks; ++tick) {
        TickInput inputs[2] = {players[0].Next(), players[1].Next()};
        over = sync.game().gameOver ? over + 1 : 0;
        if (over == kTicksAfterGameOver) inputs[tick % 2].flags |= NEW_GAME;
        const int flags = inputs[0].flags | inputs[1].flags;
        newGames += (flags & NEW_GAME) != 0;
        pauses += (flags & PAUSE_TOGGLE) != 0;
        ASSERT_TRUE(sync.Advance(inputs)) << sync.mismatch();
    }
    std::printf("%d ticks, each run again %d ticks back: no difference; %d new games, %d pauses and resumes",
                kTicks, kDepth, newGames, pauses);
    for (const auto& [start, count] : console.seen) {
        std::printf("; %d \"%s\"", count, start.c_str());
        EXPECT_GT(count, 0) << start;
    }
    std::printf("\n");
    EXPECT_GT(newGames, 0);
    EXPECT_GT(pauses, 0);
}

}  // namespace
