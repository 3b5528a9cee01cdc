// The running program's game ends on a full board: the banner names the
// winner with both scores and the key for another game; F2 then deals a new
// board at once, with both scores back at 0 and the console saying so. The
// report at the end counts the frames of both games.
#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "render/player_colors.h"
#include "tests/hud/screen_text.h"
#include "tests/session/scripted_run.h"

namespace {

// The frame in which the test fills the board; the later steps count from it, so the end is seen
// at 11 and the new board at 12.
constexpr int kFillAt = 10;
// The regions are pixels of a picture 800 wide: a score in each top corner and the banner in a
// band across the middle.
constexpr RECT kTopLeft = {0, 0, 400, 80};
constexpr RECT kTopRight = {400, 0, 800, 80};
constexpr RECT kMiddle = {0, 200, 800, 400};
constexpr D3DCOLOR kBanner = 0xFFE640;

struct Reading {
    std::string scores[2];
    std::string middle;
};

// Each score is looked for in its own corner and in its own player's colour, so swapped scores or
// colours show up as a wrong reading.
Reading Read(const Pixels& frame) {
    const auto read = [&](const RECT& region, D3DCOLOR ink) {
        return ReadScreenText(frame.colors, frame.width, frame.height, region, ink);
    };
    return {{read(kTopLeft, kStandardColors[0].color), read(kTopRight, kStandardColors[1].color)}, read(kMiddle, kBanner)};
}

int FreeCells(const Game& game) {
    int free = 0;
    for (int x = 0; x < game.boardSize; ++x)
        for (int y = 0; y < game.boardSize; ++y)
            free += game.board[x][y].state == FREE;
    return free;
}

// The callback only records and the checks follow once the program has ended. Several starting
// values are deliberately wrong answers, such as overAfterF2 = true, scores of -1 and no free
// cells, so a step that never ran cannot pass.
TEST(NewGameProgram, AFullBoardEndsTheGameAndF2DealsANewOne) {
    bool overAfterFill = false, overAfterF2 = true;
    int scoresAfterF2[2] = {-1, -1}, nowAfterF2 = -1, freeAfterF2 = 0;
    Reading atStart, atEnd, afterF2;
    Pixels endPicture;
    bool newPicture = false;

    const ProgramRun run = RunFrames([&](int frame) {
        Game& game = *g_pGame;
        if (frame == 1) {
            atStart = Read(LastFrame());
        } else if (frame == kFillAt) {
            // The players have scored; every cell holds a die at rest.
            game.players[0].score = 34;
            game.players[1].score = 21;
            // Events still queued could change the cells filled by hand below, and the board would
            // then not stay full.
            game.events.clear();
            for (int x = 0; x < game.boardSize; ++x)
                for (int y = 0; y < game.boardSize; ++y)
                    game.board[x][y].state = OCCUPIED;
        } else if (frame == kFillAt + 1) {
            // Read one frame after the filling, because the program needs a turn to notice the
            // full board. F2 is pressed in this same frame and its effect is read in the next.
            overAfterFill = game.gameOver;
            endPicture = LastFrame();
            atEnd = Read(endPicture);
            PressKey(SDL_SCANCODE_F2, SDLK_F2);
        } else if (frame == kFillAt + 2) {
            overAfterF2 = game.gameOver;
            scoresAfterF2[0] = game.players[0].score;
            scoresAfterF2[1] = game.players[1].score;
            nowAfterF2 = game.now;
            freeAfterF2 = FreeCells(game);
            const Pixels picture = LastFrame();
            // Compared with the picture of the finished game, to show that the new board is also
            // drawn and not just dealt.
            newPicture = picture.colors != endPicture.colors;
            afterF2 = Read(picture);
            CloseWindow();
        }
    });

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(atStart.scores[0], "0");
    EXPECT_EQ(atStart.scores[1], "0");
    EXPECT_EQ(atStart.middle, "");

    EXPECT_TRUE(overAfterFill);
    EXPECT_EQ(atEnd.scores[0], "34");
    EXPECT_EQ(atEnd.scores[1], "21");
    EXPECT_EQ(atEnd.middle, "Player 1 wins 34 : 21\nF2: new game");

    EXPECT_FALSE(overAfterF2);
    EXPECT_EQ(scoresAfterF2[0], 0);
    EXPECT_EQ(scoresAfterF2[1], 0);
    // One frame has passed since the deal, so the clock shows one frame's time and nothing of the
    // old game's.
    EXPECT_EQ(nowAfterF2, static_cast<int>(kFrameMs)) << "the new game's clock starts afresh";
    EXPECT_GT(freeAfterF2, 0) << "the new board is as full as the old one";
    EXPECT_TRUE(newPicture);
    EXPECT_EQ(afterF2.scores[0], "0");
    EXPECT_EQ(afterF2.scores[1], "0");
    EXPECT_EQ(afterF2.middle, "");

    const size_t over =
        run.out.find("Game over!!\n   Player 1 final score: 34\n   Player 2 final score: 21\n");
    ASSERT_NE(over, std::string::npos) << run.out;
    // The search starts at the final scores, so a "New game" line printed earlier does not count.
    EXPECT_NE(run.out.find("New game\n", over), std::string::npos);
    // The window closes in frame 12, so the report must say 12; a count begun again with the new
    // game would be smaller.
    EXPECT_NE(run.out.find("Total frames: " + std::to_string(kFillAt + 2) + "\n"), std::string::npos);
}

}  // namespace
