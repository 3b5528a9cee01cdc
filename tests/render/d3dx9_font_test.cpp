// D3DX's font on the real device, offscreen: where DrawTextA puts a line and in
// what colour, which baked font D3DXCreateFontA picks, what it refuses, and
// that the game's drawing goes on after text exactly as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "app/globals.h"
#include "render/render.h"
#include "tests/render/offscreen.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 160;
constexpr D3DCOLOR kBlack = D3DCOLOR_XRGB(0, 0, 0);
constexpr D3DCOLOR kBlue = D3DCOLOR_XRGB(0, 0, 255);
constexpr D3DCOLOR kRed = D3DCOLOR_XRGB(255, 0, 0);
constexpr RECT kRect = {40, 30, 280, 130};

// The box of the pixels that differ from the background; right and bottom
// one past the last.
struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;

    bool Empty() const { return right < left; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

Box Ink(const Pixels& p, D3DCOLOR background) {
    Box box;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.At(x, y) == background) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
    return box;
}

ID3DXFont* Create(int height, UINT weight = FW_BOLD, const char* face = "DejaVu Sans") {
    ID3DXFont* font = nullptr;
    EXPECT_EQ(D3DXCreateFontA(g_pd3dDevice, height, 0, weight, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face, &font),
              D3D_OK);
    return font;
}

// One device and the 36-pixel font for the suite; the first test's overlay
// draws with the font too.
class FontTest : public testing::Test {
public:
    static void SetUpTestSuite() {
        ASSERT_EQ(InitD3D(CreateTestWindow(kWidth, kHeight)), S_OK);
        ASSERT_EQ(InitGeometry(), S_OK);
        SetPresentPacing(g_pd3dDevice, false);
        font = Create(36);
    }

    // One line on a cleared back buffer, inside a scene; what DrawTextA
    // returned goes to *returned.
    static Pixels Draw(ID3DXFont* with, const char* text, RECT rect, DWORD format, D3DCOLOR color,
                       D3DCOLOR background = kBlack, int* returned = nullptr) {
        EXPECT_EQ(g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0),
                  D3D_OK);
        EXPECT_EQ(g_pd3dDevice->BeginScene(), D3D_OK);
        const int height = with->DrawTextA(nullptr, text, -1, &rect, format, color);
        EXPECT_EQ(g_pd3dDevice->EndScene(), D3D_OK);
        if (returned) *returned = height;
        return ReadPixels(g_pd3dDevice);
    }

    static inline ID3DXFont* font;
};

// What the first test's overlay draws: maybe a line of text, then one more die,
// half sunk into the slab and see-through.
bool overlayText = false;

void TextThenDie() {
    if (overlayText) {
        RECT rect = {0, 0, kWidth, kHeight};
        FontTest::font->DrawTextA(nullptr, "Rolvo 42", -1, &rect, DT_CENTER | DT_VCENTER, 0xFFFFE640);
    }
    D3DMATERIAL9 glass = {};
    glass.Diffuse = glass.Ambient = {1.0f, 1.0f, 1.0f, 0.5f};
    g_pd3dDevice->SetMaterial(&glass);
    D3DXMATRIX placement;
    D3DXMatrixTranslation(&placement, 0.3f, 0.1f, -0.2f);
    DrawCube(10, &placement);
}

// With and without the text the pictures are the same away from the letters,
// and the frame after is the frame before. First in the suite, so that its
// frame before is drawn before any text.
TEST_F(FontTest, TheGameDrawsOnAsBeforeTheText) {
    Game game(0, 7, 2);
    // The constructor deals from the clock, and dice on the middle
    // cells would hide the overlay's sunk die: dice round the edge only.
    for (int x = 0; x < game.boardSize; ++x) {
        for (int y = 0; y < game.boardSize; ++y) {
            const bool edge = x == 0 || y == 0 || x == game.boardSize - 1 || y == game.boardSize - 1;
            game.board[x][y] =
                edge ? Cell{OCCUPIED, (x + y) % 24, false, 0.0f, 0} : Cell{FREE, 0, false, 0.0f, 0};
        }
    }
    g_pGame = &game;
    g_fAspect = static_cast<float>(kWidth) / kHeight;
    const auto frame = [](void (*overlay)(), bool text) {
        g_pfnDrawOverlay = overlay;
        overlayText = text;
        Render();
        g_pfnDrawOverlay = nullptr;
        return ReadPixels(g_pd3dDevice);
    };
    const Pixels before = frame(nullptr, false);
    const Pixels dieAlone = frame(TextThenDie, false);
    const Pixels dieAfterText = frame(TextThenDie, true);
    const Pixels after = frame(nullptr, false);
    g_pGame = nullptr;

    EXPECT_FALSE(dieAlone.colors == before.colors) << "the overlay's die is not in the picture";
    EXPECT_TRUE(after.colors == before.colors) << "the frame after the text differs from the one before";
    Box letters;
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (dieAfterText.At(x, y) == dieAlone.At(x, y)) continue;
            ++differing;
            letters = {std::min(letters.left, x), std::min(letters.top, y), std::max(letters.right, x + 1),
                       std::max(letters.bottom, y + 1)};
        }
    }
    EXPECT_GT(differing, 200) << "the text is not in the picture";
    // "Rolvo 42" centred in a 36-pixel cell: no difference beyond its line.
    EXPECT_GE(letters.top, kHeight / 2 - 18);
    EXPECT_LE(letters.bottom, kHeight / 2 + 18);
    EXPECT_GE(letters.left, kWidth / 2 - 90);
    EXPECT_LE(letters.right, kWidth / 2 + 90);
}

TEST_F(FontTest, PlacesTheLineInItsRectangle) {
    const struct {
        DWORD format;
        int returned;  // the height of the text, from the rectangle's top with DT_VCENTER
    } cases[] = {
        {DT_LEFT | DT_TOP, 36},     {DT_CENTER | DT_TOP, 36},     {DT_RIGHT | DT_TOP, 36},
        {DT_LEFT | DT_VCENTER, 68}, {DT_CENTER | DT_VCENTER, 68}, {DT_RIGHT | DT_VCENTER, 68},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        int returned = 0;
        // Unclipped, so that the rectangle's edge cannot hide a misplaced letter.
        const Box ink = Ink(Draw(font, "HIH", kRect, c.format | DT_NOCLIP, kRed, kBlack, &returned), kBlack);
        ASSERT_FALSE(ink.Empty());
        EXPECT_EQ(returned, c.returned);
        EXPECT_EQ(ink.right - ink.left, 60);
        EXPECT_EQ(ink.bottom - ink.top, 23);
        // Capitals stand a few pixels inside the cell, which starts at the
        // rectangle's top or is centred in it.
        if (c.format & DT_VCENTER) {
            EXPECT_NEAR(ink.top + ink.bottom, kRect.top + kRect.bottom, 8);
        } else {
            EXPECT_GE(ink.top, kRect.top + 1);
            EXPECT_LE(ink.top, kRect.top + 8);
        }
        if (c.format & DT_RIGHT) {
            EXPECT_LE(ink.right, kRect.right);
            EXPECT_GE(ink.right, kRect.right - 4);
        } else if (c.format & DT_CENTER) {
            EXPECT_NEAR(ink.left + ink.right, kRect.left + kRect.right, 3);
        } else {
            EXPECT_GE(ink.left, kRect.left);
            EXPECT_LE(ink.left, kRect.left + 4);
        }
    }
}

TEST_F(FontTest, ColoursTheLetterAndBlendsByTheColoursAlpha) {
    const struct {
        D3DCOLOR color, background;
        Rgb brightest;
    } cases[] = {
        {kRed, kBlack, {255, 0, 0}},
        {0xFF6666FF, kBlack, {102, 102, 255}},
        {0x80FFFFFF, kBlue, {128, 128, 255}},
        {0x00FFFFFF, kBlue, {0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        const Pixels pixels = Draw(font, "H", kRect, DT_CENTER | DT_VCENTER, c.color, c.background);
        Rgb brightest{0, 0, 0};
        for (D3DCOLOR p : pixels.colors) {
            const Rgb rgb = ToRgb(p);
            if (rgb.r + rgb.g + rgb.b > brightest.r + brightest.g + brightest.b) brightest = rgb;
        }
        EXPECT_NEAR(brightest.r, c.brightest.r, 1);
        EXPECT_NEAR(brightest.g, c.brightest.g, 1);
        EXPECT_NEAR(brightest.b, c.brightest.b, 1);
    }
}

// A sprite gathers the text of many calls, of both fonts, into a draw or two:
// the picture is the one the calls draw each on its own, in the same order.
TEST_F(FontTest, ASpriteDrawsWhatTheCallsWouldOneByOne) {
    ID3DXFont* large = Create(48);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(g_pd3dDevice, &sprite), D3D_OK);
    const auto draw = [&](ID3DXSprite* with) {
        EXPECT_EQ(g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0),
                  D3D_OK);
        EXPECT_EQ(g_pd3dDevice->BeginScene(), D3D_OK);
        if (with) {
            EXPECT_EQ(with->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
        }
        // Overlapping lines, so that their order shows; more glyphs than one draw takes.
        for (int i = 0; i < 60; ++i) {
            RECT line = {i * 3 - 40, i * 2, kWidth, kHeight};
            ID3DXFont* by = i % 3 ? font : large;
            by->DrawTextA(with, "0123456789 Player wins", -1, &line, DT_LEFT | DT_NOCLIP,
                          i % 2 ? 0xC0FF6666 : 0xFFFFE640);
        }
        if (with) {
            EXPECT_EQ(with->End(), D3D_OK);
        }
        EXPECT_EQ(g_pd3dDevice->EndScene(), D3D_OK);
        return ReadPixels(g_pd3dDevice);
    };
    const Pixels oneByOne = draw(nullptr);
    EXPECT_TRUE(draw(sprite).colors == oneByOne.colors);
    EXPECT_EQ(sprite->Release(), 0u);
    EXPECT_EQ(large->Release(), 0u);
}

TEST_F(FontTest, ClipsToTheRectangleUnlessToldNotTo) {
    const RECT narrow = {40, 30, 120, 90};
    const Box clipped = Ink(Draw(font, "0123456789", narrow, DT_LEFT | DT_TOP, kRed), kBlack);
    ASSERT_FALSE(clipped.Empty());
    EXPECT_GE(clipped.left, narrow.left);
    EXPECT_LE(clipped.right, narrow.right);
    EXPECT_GT(clipped.right, narrow.right - 4) << "cut at the edge, not before it";

    const Box whole = Ink(Draw(font, "0123456789", narrow, DT_LEFT | DT_TOP | DT_NOCLIP, kRed), kBlack);
    EXPECT_GT(whole.right, narrow.right + 100);
}

TEST_F(FontTest, PicksTheBakedFontTheFontMapperWould) {
    // The executable holds DejaVu Sans Bold with cells from 15 to 64 pixels,
    // 36 and 48 among them (ems of 31 and 41): the largest not above the
    // height asked for, else the smallest.
    const struct {
        const char* face;
        int height;
        UINT weight;
        int cell;
    } cases[] = {
        {"DejaVu Sans", 36, FW_BOLD, 36},   {"DejaVu Sans", 48, FW_BOLD, 48},
        {"DejaVu Sans", 47, FW_BOLD, 36},   {"DejaVu Sans", 200, FW_BOLD, 64},
        {"DejaVu Sans", 12, FW_BOLD, 15},   {"DejaVu Sans", 0, FW_DONTCARE, 15},
        {"DejaVu Sans", -41, FW_BOLD, 48},  {"DejaVu Sans", -40, FW_BOLD, 36},
        {"dejavu sans", 48, FW_NORMAL, 48}, {"No Such Face", 48, FW_BOLD, 48},
    };
    const Pixels exact = Draw(Create(48), "Hg", kRect, DT_LEFT | DT_TOP, kRed);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
        ID3DXFont* chosen = Create(c.height, c.weight, c.face);
        ASSERT_NE(chosen, nullptr);
        int cell = 0;
        const Pixels pixels = Draw(chosen, "Hg", kRect, DT_LEFT | DT_TOP, kRed, kBlack, &cell);
        EXPECT_EQ(cell, c.cell);
        if (c.cell == 48) {
            EXPECT_TRUE(pixels.colors == exact.colors);
        }
        EXPECT_EQ(chosen->Release(), 0u);
    }
}

TEST_F(FontTest, RefusesWhatItLeavesOut) {
    ID3DXFont* none = nullptr;
    EXPECT_EQ(D3DXCreateFontA(nullptr, 36, 0, FW_BOLD, 1, FALSE, 0, 0, 0, 0, "DejaVu Sans", &none),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateFontA(g_pd3dDevice, 36, 0, FW_BOLD, 1, FALSE, 0, 0, 0, 0, nullptr, &none),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateFontA(g_pd3dDevice, 36, 0, FW_BOLD, 1, FALSE, 0, 0, 0, 0, "DejaVu Sans", nullptr),
              D3DERR_INVALIDCALL);

    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(g_pd3dDevice, &sprite), D3D_OK);
    EXPECT_EQ(D3DXCreateSprite(nullptr, &sprite), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->End(), D3DERR_INVALIDCALL) << "before Begin";
    EXPECT_EQ(sprite->Begin(0), D3DERR_INVALIDCALL) << "opaque";

    RECT rect = kRect;
    EXPECT_EQ(font->DrawTextA(nullptr, "0", -1, &rect, DT_LEFT, kRed), 0) << "outside a scene";
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    EXPECT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3DERR_INVALIDCALL) << "twice";
    EXPECT_EQ(font->DrawTextA(sprite, "0", -1, &rect, DT_LEFT, kRed), 36);
    EXPECT_EQ(sprite->End(), D3DERR_INVALIDCALL) << "outside a scene";
    ASSERT_EQ(g_pd3dDevice->BeginScene(), D3D_OK);
    const struct {
        const char* what;
        ID3DXSprite* sprite;
        const char* text;
        int count;
        RECT* rect;
        DWORD format;
    } cases[] = {
        {"a sprite before its Begin", sprite, "0", -1, &rect, DT_LEFT},
        {"no rectangle", nullptr, "0", -1, nullptr, DT_LEFT},
        {"no string", nullptr, nullptr, -1, &rect, DT_LEFT},
        {"a count below -1", nullptr, "0", -2, &rect, DT_LEFT},
        {"a line break", nullptr, "0\n1", -1, &rect, DT_LEFT},
        {"DT_WORDBREAK", nullptr, "0", -1, &rect, 0x10},
        {"DT_CALCRECT", nullptr, "0", -1, &rect, 0x400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(font->DrawTextA(c.sprite, c.text, c.count, c.rect, c.format, kRed), 0);
    }
    EXPECT_EQ(font->DrawTextA(nullptr, "0\n1", 1, &rect, DT_LEFT, kRed), 36)
        << "the count ends before the break";
    EXPECT_EQ(g_pd3dDevice->EndScene(), D3D_OK);
    EXPECT_EQ(sprite->Release(), 0u);
}

}  // namespace
