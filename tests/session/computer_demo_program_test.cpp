// The demo, --cpu 1,2 --level 1: two computer players play a whole game with
// no key pressed, frame by frame on the test's clock, on the board of a fixed
// seed (--seed). Only rises
// fill the board, so a game whose players stand still would end as well:
// both players must have walked the board and scored, each by its own lines
// in the log, before the full board ends the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "app/globals.h"
#include "tests/session/scripted_run.h"

namespace {

// The command line: a seed whose board two beginners fill in some two
// thousand frames (half a minute of play), both scoring on the way.
constexpr char kDemo[] = "--cpu 1,2 --level 1 --seed 1499";
constexpr int kFrameLimit = 6000;
constexpr int kLeastCellsWalked = 8;
// The picture matters not here: a small window keeps each frame cheap.
constexpr int kWindowSize[2] = {160, 120};

int Scored(const std::string& log, int player) {
    int lines = 0;
    for (const std::string& line : {"Total score for player " + std::to_string(player) + ": ",
                                    "'s sunk! Total score for player " + std::to_string(player) + " is "})
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++lines;
    return lines;
}

TEST(ComputerDemoProgram, TwoBeginnersPlayTheGameToItsEnd) {
    std::set<std::pair<int, int>> walked[2];
    int overAt = 0, scores[2] = {0, 0};
    const ProgramRun run = RunFrames(
        [&](int frame) {
            const Game& game = *g_pGame;
            if (frame == 1) SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), kWindowSize[0], kWindowSize[1]);
            for (int p = 0; p < 2; ++p)
                walked[p].insert({game.players[p].x, game.players[p].y});
            if (overAt == 0 && (game.gameOver || frame == kFrameLimit)) {
                overAt = frame;
                scores[0] = game.players[0].score;
                scores[1] = game.players[1].score;
                CloseWindow();
            }
        },
        kDemo);

    EXPECT_EQ(run.status, 0);
    ASSERT_LT(overAt, kFrameLimit) << "the board is not full after " << kFrameLimit << " frames";
    std::printf("game over after %d frames: %d : %d\n", overAt, scores[0], scores[1]);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_GE(walked[p].size(), size_t{kLeastCellsWalked});
        EXPECT_GT(scores[p], 0);
        EXPECT_GT(Scored(run.out, p), 0) << "no score line for the player";
    }
    const std::string over = "Game over!!\n   Player 1 final score: " + std::to_string(scores[0]) +
                             "\n   Player 2 final score: " + std::to_string(scores[1]) + "\n";
    EXPECT_NE(run.out.find(over), std::string::npos)
        << run.out.substr(run.out.size() - std::min<size_t>(run.out.size(), 2000));
}

}  // namespace
