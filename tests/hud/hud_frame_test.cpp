// The HUD over whole frames on the real device, offscreen at the game's window
// size: what a player reads in the corners and in the middle, that it adds
// nothing but its text to the picture, and that a frame with it takes nothing
// from the heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/globals.h"
#include "hud/hud.h"
#include "render/player_colors.h"
#include "render/render.h"
#include "session/apply_settings.h"
#include "session/session.h"
#include "tests/hud/screen_text.h"
#include "tests/render/new_count.h"
#include "tests/render/offscreen.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr RECT kTopLeft = {0, 0, kWidth / 2, 80};
constexpr RECT kTopRight = {kWidth / 2, 0, kWidth, 80};
constexpr RECT kMiddle = {0, 200, kWidth, 400};
constexpr D3DCOLOR kBanner = 0xFFE640;

bool Inside(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The box of the region's pixels in the ink (alpha aside), right and bottom out.
RECT InkBox(const Pixels& pixels, const RECT& region, D3DCOLOR ink) {
    RECT box = {region.right, region.bottom, region.left, region.top};
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            if ((pixels.At(x, y) & 0xFFFFFF) != (ink & 0xFFFFFF)) continue;
            box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                   std::max<LONG>(box.bottom, y + 1)};
        }
    }
    return box;
}

class HudFrameTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        HWND hWnd = CreateTestWindow(kWidth, kHeight);
        ASSERT_EQ(InitD3D(hWnd), S_OK);
        ASSERT_EQ(InitGeometry(), S_OK);
        SetPresentPacing(g_pd3dDevice, false);
        ASSERT_EQ(InitHud(hWnd), S_OK);
        hud = g_pfnDrawOverlay;
        ASSERT_NE(hud, nullptr);
    }

    HudFrameTest() { Deal(11); }

    void Deal(unsigned seed) {
        delete game;
        game = new Game(0, 7, 2, seed);
        g_pGame = game;
        g_vCameraPos = D3DXVECTOR3(5.0f, 5.0f, -5.0f);
        g_fFov = 0.7853982f;
        g_fAspect = static_cast<float>(kWidth) / kHeight;
    }

    ~HudFrameTest() override {
        g_bPaused = false;
        g_pfnDrawOverlay = hud;
        g_pGame = nullptr;
        delete game;
    }

    // A player's dice sinking to their credit, the highest with this chain value.
    void Chain(int player, int x, int chain) {
        for (int y : {2, 3}) {
            game->board[x][y] = Cell{SINKING, 20, false, 0.9f, y == 2 ? chain : 1};
            game->events.push_back({SINK, game->now + 1000, x, y, 0, player});
        }
    }

    static Pixels Frame(bool withHud) {
        g_pfnDrawOverlay = withHud ? hud : nullptr;
        Render();
        return ReadPixels(g_pd3dDevice);
    }

    static std::string Read(const Pixels& pixels, const RECT& region, D3DCOLOR ink) {
        return ReadScreenText(pixels.colors, pixels.width, pixels.height, region, ink);
    }

    static inline void (*hud)();
    Game* game = nullptr;
};

TEST_F(HudFrameTest, PlayersReadTheScoresAndTheBannersAndNothingElseChanges) {
    const struct {
        const char* what;
        int scores[2];
        int chains[2];  // the highest chain value sinking for each player, 0 for none
        bool over, paused;
        const char* read[3];  // top left, top right, the middle
        unsigned board = 11;  // the seed that deals the board behind the text
    } cases[] = {
        {"the start", {0, 0}, {0, 0}, false, false, {"0", "0", ""}},
        {"chains of both", {34, 121}, {1, 3}, false, false, {"34 x2", "x4 121", ""}},
        {"player 1 won", {34, 21}, {0, 0}, true, false, {"34", "21", "Player 1 wins 34 : 21\nF2: new game"}},
        // Warm, pale dice behind the "l": its soft edge reads as ink there.
        {"player 1 won over pale dice", {34, 21}, {0, 0}, true, false,
         {"34", "21", "Player 1 wins 34 : 21\nF2: new game"}, 151},
        {"player 2 won", {19, 20}, {0, 0}, true, false, {"19", "20", "Player 2 wins 19 : 20\nF2: new game"}},
        {"a draw", {56, 56}, {0, 0}, true, false, {"56", "56", "Draw 56 : 56\nF2: new game"}},
        {"paused", {7, 8}, {0, 0}, false, true, {"7", "8", "Paused\nP: resume Esc: menu"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Deal(c.board);
        game->players[0].score = c.scores[0];
        game->players[1].score = c.scores[1];
        game->gameOver = c.over;
        g_bPaused = c.paused;
        for (int player : {0, 1})
            if (c.chains[player] > 0) Chain(player, 1 + 4 * player, c.chains[player]);

        const Pixels shown = Frame(true);
        EXPECT_EQ(Read(shown, kTopLeft, kStandardColors[0].color), c.read[0]);
        EXPECT_EQ(Read(shown, kTopRight, kStandardColors[1].color), c.read[1]);
        EXPECT_EQ(Read(shown, kMiddle, kBanner), c.read[2]);

        const Pixels game3d = Frame(false);
        int outside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (shown.At(x, y) != game3d.At(x, y) && !Inside(kTopLeft, x, y) &&
                    !Inside(kTopRight, x, y) && !Inside(kMiddle, x, y))
                    ++outside;
        EXPECT_EQ(outside, 0) << "pixels changed away from the text";
        game->events.clear();
    }
}

// The game's window is the HUD's design: its text stands at the very pixels
// it always has, whatever the HUD does for other windows.
TEST_F(HudFrameTest, AtTheDesignsWindowTheTextStandsWhereItAlwaysHas) {
    game->players[0].score = 34;
    game->players[1].score = 21;
    g_bPaused = true;
    const Pixels shown = Frame(true);
    const struct {
        const char* what;
        RECT region;
        D3DCOLOR ink;
        RECT box;
    } cases[] = {
        {"player 1's score", kTopLeft, kStandardColors[0].color, {15, 14, 67, 44}},
        {"player 2's score", kTopRight, kStandardColors[1].color, {734, 14, 784, 44}},
        {"the banner and its key", kMiddle, kBanner, {210, 283, 589, 359}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RECT box = InkBox(shown, c.region, c.ink);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
    }
}

// The menu switches the HUD while the game runs: off, the frame is the game's alone.
TEST_F(HudFrameTest, SwitchedOffTheHudDrawsNothingAndSwitchedOnItDrawsAgain) {
    game->players[0].score = 34;
    Settings settings;
    settings.hud = false;
    ApplySettings(settings);
    const Pixels off = Frame(true);
    EXPECT_EQ(Read(off, kTopLeft, kStandardColors[0].color), "");
    EXPECT_EQ(off.colors, Frame(false).colors);
    settings.hud = true;
    ApplySettings(settings);
    EXPECT_EQ(Read(Frame(true), kTopLeft, kStandardColors[0].color), "34");
}

TEST_F(HudFrameTest, AFrameWithAllItsTextTakesNothingFromTheHeap) {
    game->players[0].score = 34;
    game->players[1].score = 21;
    Chain(0, 1, 2);
    Chain(1, 5, 1);
    game->gameOver = true;
    Frame(true);  // the driver may settle its own buffers on the first frame

    const long before = NewCalls();
    for (int i = 0; i < 10; ++i)
        Render();
    EXPECT_EQ(NewCalls() - before, 0);
}

}  // namespace
