// P in the running program: for two seconds of the clock the game's time and
// board stand still and every frame is the same picture, with "Paused" over
// it; after P again the game goes on from where it stood, without a jump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "session/session.h"
#include "tests/hud/screen_text.h"
#include "tests/session/scripted_run.h"

namespace {

constexpr int kPauseAfter = 30;
constexpr int kPausedFrames = 2000 / kFrameMs;
constexpr int kPictureEvery = 25;
constexpr RECT kMiddle = {0, 200, 800, 400};
constexpr D3DCOLOR kBanner = 0xFFE640;

// Everything of the board that moves: the cells and the queued events.
std::vector<float> Board(const Game& game) {
    std::vector<float> values;
    for (int x = 0; x < game.boardSize; ++x)
        for (int y = 0; y < game.boardSize; ++y) {
            const Cell& c = game.board[x][y];
            values.insert(values.end(), {float(c.state), float(c.orientation), c.height, float(c.chain)});
        }
    for (const Event& e : game.events)
        values.insert(values.end(),
                      {float(e.kind), float(e.due), float(e.x), float(e.y), float(e.a), float(e.b)});
    return values;
}

std::string Middle(const Pixels& frame) {
    return ReadScreenText(frame.colors, frame.width, frame.height, kMiddle, kBanner);
}

TEST(PauseProgram, NothingMovesForTwoSecondsAndPlayGoesOnWithoutAJump) {
    int pausedNow = -1, nowAfterResume = -1;
    int framesWithTime = 0, framesWithBoard = 0, picturesCompared = 0, picturesChanged = 0;
    float heightPaused = 0.0f, heightAfter = 0.0f;
    std::vector<float> board;
    Pixels picture;
    std::string paused, resumed;
    const int resumeAt = kPauseAfter + 1 + kPausedFrames;

    const ProgramRun run = RunFrames([&](int frame) {
        Game& game = *g_pGame;
        if (frame == 20) {
            // A die starts to sink, so that the board would change from frame to frame.
            game.board[3][3] = Cell{SINKING, 8, false, 1.0f, 0};
            game.events.push_back({SINK, game.now + 10000, 3, 3, 0, 0});
            game.events.push_back({CHANGE_STATE, game.now + 10000, 3, 3, FREE, 0});
        } else if (frame == kPauseAfter) {
            PressKey(SDL_SCANCODE_P, SDLK_p);
        } else if (frame == kPauseAfter + 1) {
            pausedNow = game.now;
            heightPaused = game.board[3][3].height;
            board = Board(game);
            picture = LastFrame();
            paused = Middle(picture);
        } else if (frame > kPauseAfter + 1 && frame <= resumeAt) {
            framesWithTime += game.now != pausedNow;
            framesWithBoard += Board(game) != board;
            // Reading the picture back is slow on a software renderer: a few suffice.
            if (frame % kPictureEvery == 0) {
                ++picturesCompared;
                picturesChanged += LastFrame().colors != picture.colors;
            }
            if (frame == resumeAt) PressKey(SDL_SCANCODE_P, SDLK_p);
        } else if (frame == resumeAt + 1) {
            nowAfterResume = game.now;
            heightAfter = game.board[3][3].height;
            resumed = Middle(LastFrame());
            CloseWindow();
        }
    });

    EXPECT_EQ(run.status, 0);
    EXPECT_GT(pausedNow, 0);
    EXPECT_EQ(paused, "Paused\nP: resume Esc: menu");
    EXPECT_EQ(framesWithTime, 0) << "the game's clock moved while paused";
    EXPECT_EQ(framesWithBoard, 0) << "the board changed while paused";
    EXPECT_GE(picturesCompared, 4);
    EXPECT_EQ(picturesChanged, 0) << "the picture changed while paused";
    EXPECT_EQ(nowAfterResume - pausedNow, static_cast<int>(kFrameMs)) << "the clock jumped when play resumed";
    EXPECT_LT(heightAfter, heightPaused) << "the sinking die did not go on sinking";
    EXPECT_EQ(resumed, "");
    const size_t pausedLine = run.out.find("Game paused\n");
    EXPECT_NE(pausedLine, std::string::npos);
    EXPECT_NE(run.out.find("Game resumed\n", pausedLine), std::string::npos);
    EXPECT_NE(run.out.find("Total frames: " + std::to_string(resumeAt + 1) + "\n"), std::string::npos);
}

}  // namespace
