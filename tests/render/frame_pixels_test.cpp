// Whole frames on the real device, offscreen: what the players see of the
// scoring colours, and that drawing a frame takes nothing from the heap.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/globals.h"
#include "game/game.h"
#include "render/render.h"
#include "tests/render/new_count.h"
#include "tests/render/offscreen.h"

namespace {

// Renders a hand-made board through the real device and checks the result from outside: the colour
// of chosen pixels, and the number of allocations made while drawing. The fixture sets up the
// device and geometry once for the suite, but gives each test its own game and camera through the
// globals that Render reads. Tests change the board and queue events first, and only then render.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

class FramePixelsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        HWND hWnd = CreateTestWindow(kWidth, kHeight);
        ASSERT_EQ(InitD3D(hWnd), S_OK);
        ASSERT_EQ(InitGeometry(), S_OK);
        SetPresentPacing(g_pd3dDevice, false);
    }

    // Replaces the dealt board with free cells and hides both players, so that a test sees only
    // the dice it adds. The clock is fixed because events are placed relative to it.
    FramePixelsTest() : game(0, 7, 2) {
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y)
                game.board[x][y] = Cell{FREE, 0, false, 0.0f, 0};
        game.players[0].ready = game.players[1].ready = false;
        game.now = 1000;
        g_pGame = &game;
        g_vCameraPos = D3DXVECTOR3(5.0f, 5.0f, -5.0f);
        g_fFov = 0.7853982f;
        g_fAspect = static_cast<float>(kWidth) / kHeight;
    }

    // The global points into this fixture and must not outlive it.
    ~FramePixelsTest() override { g_pGame = nullptr; }

    void Sink(int x, int y, int player) {
        // Both halves are needed: the cell gives the height and keeps the die from being drawn at
        // rest, while the event gets it drawn and names the scoring player.
        game.board[x][y] = Cell{SINKING, 20, false, 0.9f, 0};  // six on top
        game.events.push_back({SINK, game.now + 1000, x, y, 0, player});
    }

    // The pixel at the centre of a cell's top face at the given height.
    static Rgb TopOf(const Pixels& pixels, int x, int y, float height) {
        // The camera must match the one the frame was drawn with. The near and far planes don't
        // affect which pixel is found.
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
        D3DXMatrixLookAtLH(&view, &g_vCameraPos, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, g_fFov, g_fAspect, 1.0f, 100.0f);
        const D3DXMATRIX m = view * projection;
        // Cell (3, 3) is the middle of the board and maps to x = 0, z = 0; a larger y means a
        // smaller z.
        const float p[4] = {x - 3.0f, height, 3.0f - y, 1.0f};
        float clip[4] = {};
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                clip[j] += p[i] * m.m[i][j];
        const int sx = static_cast<int>((clip[0] / clip[3] + 1.0f) / 2.0f * pixels.width);
        // Clip space points up and pixel rows run down, hence the flip. The point must lie inside
        // the picture, as nothing clamps it.
        const int sy = static_cast<int>((1.0f - clip[1] / clip[3]) / 2.0f * pixels.height);
        return ToRgb(pixels.At(sx, sy));
    }

    Game game;
};

TEST_F(FramePixelsTest, SinkingPairsShowTheColourOfTheScoringPlayer) {
    Sink(1, 3, 0);
    Sink(2, 3, 0);
    Sink(4, 3, 1);
    Sink(5, 3, 1);

    Render();
    const Pixels pixels = ReadPixels(g_pd3dDevice);

    for (int x : {1, 2}) {
        const Rgb c = TopOf(pixels, x, 3, 0.9f);
        EXPECT_GT(c.r, c.b + 60) << "player 0's die at " << x << ": " << c.r << "," << c.g << "," << c.b;
    }
    for (int x : {4, 5}) {
        const Rgb c = TopOf(pixels, x, 3, 0.9f);
        EXPECT_GT(c.b, c.r + 60) << "player 1's die at " << x << ": " << c.r << "," << c.g << "," << c.b;
    }
}

TEST_F(FramePixelsTest, AFrameTakesNothingFromTheHeap) {
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y)
            game.board[x][y].state = OCCUPIED;
    Sink(3, 3, 0);
    // A rise lasts 3000 ms, so this one is 50 ms old and still shows its beam, which adds a cube
    // to the counted frames.
    game.events.push_back({RISE, game.now + 2950, 0, 0, 4, 0});
    game.board[0][0].state = RISING;
    game.players[1].ready = true;
    Render();  // the driver may settle its own buffers on the first frame

    // Read after the setup and the first frame, so that the growth of the event list isn't
    // counted.
    const long before = NewCalls();
    for (int i = 0; i < 10; ++i)
        Render();
    EXPECT_EQ(NewCalls() - before, 0);
}

}  // namespace
