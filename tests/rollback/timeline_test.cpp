#include "rollback/timeline.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kMatchSeed = 3;

// A timeline whose players hold no direction until its first game is over,
// or until a while before.
struct FinishedGame {
    explicit FinishedGame(bool finished) {
        while (!timeline.game().gameOver)
            Run({}, {});
        if (!finished) timeline.Rewind(timeline.next() - 10);
    }
    void Run(TickInput first, TickInput second) { timeline.Run({first, second}); }

    Timeline timeline{kMatchSeed};
};

// Each side's wish for a rematch comes in its own inputs: a finished game is
// dealt anew, as a new game asked for at that tick is, only at a tick whose
// inputs from both carry it.
TEST(Timeline, ARematchBeginsOnlyWhereBothPlayersWantOneOfAFinishedGame) {
    const struct {
        const char* what;
        bool finished;
        uint8_t flags[2];
        bool newGame;
    } cases[] = {
        {"both, the game over", true, {REMATCH, REMATCH}, true},
        {"the first only", true, {REMATCH, 0}, false},
        {"the second only", true, {0, REMATCH}, false},
        {"both, the game going on", false, {REMATCH, REMATCH}, false},
    };
    for (const auto& c : cases) {
        FinishedGame match(c.finished);
        ASSERT_EQ(match.timeline.game().gameOver, c.finished) << c.what;
        const int tick = match.timeline.next();
        match.Run({NONE, c.flags[0]}, {NONE, c.flags[1]});
        EXPECT_EQ(match.timeline.Ran(tick).newGame, c.newGame) << c.what;
        EXPECT_EQ(match.timeline.game().gameOver, c.finished && !c.newGame) << c.what;

        FinishedGame asked(c.finished);
        asked.Run({NONE, NEW_GAME}, {});
        EXPECT_EQ(match.timeline.HashBefore(tick + 1) == asked.timeline.HashBefore(tick + 1), c.newGame)
            << c.what;
    }
}

}  // namespace
