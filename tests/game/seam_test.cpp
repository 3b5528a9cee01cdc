// Drives the model the way the rest of the program does: through the public
// fields and members of game/game.h alone, with chance steered by Seed().
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game.h"

namespace {

unsigned SeedWhoseFirstDrawRises(bool rises) {
    for (unsigned seed = 1;; ++seed) {
        GameRandom random(seed);
        if ((random.Next() % 100 == 6) == rises) return seed;
    }
}

// An empty 7 by 7 board, player 0 at (3,3) and player 1 at (6,6), no events.
void Clear(Game& g) {
    for (int x = 0; x < g.boardSize; ++x)
        for (int y = 0; y < g.boardSize; ++y)
            g.board[x][y] = Cell{FREE, 0, false, 0.0f, 0};
    g.events.clear();
    g.players[0].x = g.players[0].y = 3;
    g.players[1].x = g.players[1].y = 6;
}

TEST(Seam, RollLandsThroughTheQueueAndScores) {
    Game g(0, 7, 2);
    Clear(g);
    g.board[3][3] = Cell{OCCUPIED, 9, false, 0.0f, 0};  // rolls UP to orientation 4, two pips
    g.board[2][2] = Cell{OCCUPIED, 5, false, 0.0f, 0};  // two pips
    g.players[0].command = UP;
    g.TryMove(0);
    g.players[0].command = NONE;

    g.Seed(SeedWhoseFirstDrawRises(false));
    testing::internal::CaptureStdout();
    g.Update(300);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Score: 4\nTotal score for player 0: 4\nGot smash event\n");
    EXPECT_EQ(g.players[0].score, 4);
    EXPECT_EQ(g.players[0].y, 2);
    EXPECT_EQ(g.board[3][2].orientation, 4);
    EXPECT_EQ(g.board[3][2].state, SINKING);
    EXPECT_EQ(g.board[2][2].state, SINKING);
    EXPECT_EQ(g.board[3][3].state, FREE);
}

TEST(Seam, OnePipRuleAndARiseSteeredBySeed) {
    Game g(0, 7, 2);
    Clear(g);
    g.board[2][3] = Cell{SINKING, 20, false, 0.8f, 0};
    g.events.push_back({SINK, 8000, 2, 3, 0, 0});
    g.events.push_back({CHANGE_STATE, 8000, 2, 3, FREE, 0});
    g.board[3][3] = Cell{OCCUPIED, 2, false, 0.0f, 0};
    g.board[0][0] = Cell{OCCUPIED, 3, false, 0.0f, 0};

    testing::internal::CaptureStdout();
    g.CheckMatch(3, 3, 1);  // a rolled one-pip die stays up
    g.CheckOnes(3, 3, 1);   // a pushed one sinks with the rest
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "1 1's sunk! Total score for player 1 is 1\n1 1's sunk! Total score for player 1 is 2\n");

    std::vector<CellPos> free;
    for (int x = 0; x < g.boardSize; ++x)
        for (int y = 0; y < g.boardSize; ++y)
            if (g.board[x][y].state == FREE) free.push_back({x, y});
    const unsigned seed = SeedWhoseFirstDrawRises(true);
    GameRandom random(seed);
    random.Next();
    const CellPos r = free[static_cast<size_t>(random.Next()) % free.size()];
    const int orientation = random.Next() % 24;
    g.Seed(seed);
    g.Update(1);
    EXPECT_EQ(g.board[r.x][r.y].state, RISING);
    g.Update(3000);
    EXPECT_EQ(g.board[r.x][r.y].state, OCCUPIED);
    EXPECT_EQ(g.board[r.x][r.y].orientation, orientation);
}

}  // namespace
