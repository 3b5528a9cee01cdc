// The die as the player sees it: the renderer's device, cube, dice texture,
// orientations, rolls and camera, drawn offscreen and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/globals.h"
#include "render/render.h"
#include "tests/render/offscreen.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr D3DCOLOR kBlue = D3DCOLOR_XRGB(0, 0, 255);
constexpr float kPi = 3.1415927f;

// Background of each face's cell in the dice bitmap, by pips.
const Rgb kBackgrounds[7] = {
    {}, {238, 230, 231}, {233, 233, 159}, {207, 207, 239}, {188, 223, 222}, {187, 227, 187}, {238, 207, 238},
};

// The game's orientation table: pips on top, toward UP (+z), DOWN (-z), LEFT
// (-x) and RIGHT (+x), and underneath.
const int kFaces[24][6] = {
    {1, 3, 4, 5, 2, 6}, {1, 5, 2, 4, 3, 6}, {1, 4, 3, 2, 5, 6}, {1, 2, 5, 3, 4, 6}, {2, 3, 4, 1, 6, 5},
    {2, 1, 6, 4, 3, 5}, {2, 4, 3, 6, 1, 5}, {2, 6, 1, 3, 4, 5}, {3, 6, 1, 5, 2, 4}, {3, 5, 2, 1, 6, 4},
    {3, 1, 6, 2, 5, 4}, {3, 2, 5, 6, 1, 4}, {4, 6, 1, 2, 5, 3}, {4, 2, 5, 1, 6, 3}, {4, 1, 6, 5, 2, 3},
    {4, 5, 2, 6, 1, 3}, {5, 3, 4, 6, 1, 2}, {5, 6, 1, 4, 3, 2}, {5, 4, 3, 1, 6, 2}, {5, 1, 6, 3, 4, 2},
    {6, 3, 4, 2, 5, 1}, {6, 2, 5, 4, 3, 1}, {6, 4, 3, 5, 2, 1}, {6, 5, 2, 3, 4, 1},
};

// The same six sides as world directions, and the pips the unturned model
// shows toward each.
const D3DXVECTOR3 kSides[6] = {{0, 1, 0}, {0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}};
const int kModelPips[6] = {3, 1, 6, 2, 5, 4};

D3DXMATRIX Translation(float x, float y, float z) {
    D3DXMATRIX m;
    return *D3DXMatrixTranslation(&m, x, y, z);
}

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    return *D3DXMatrixIdentity(&m);
}

void ExpectMatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tolerance) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "at [" << i << "][" << j << "]";
        }
    }
}

// The pips of the face whose background is nearest the median colour of the
// square of 2 * half + 1 pixels at the centre; the median looks past the pips.
int FaceAtCentre(const Pixels& pixels, int half) {
    std::vector<int> channels[3];
    for (int y = kHeight / 2 - half; y <= kHeight / 2 + half; ++y) {
        for (int x = kWidth / 2 - half; x <= kWidth / 2 + half; ++x) {
            Rgb c = ToRgb(pixels.At(x, y));
            channels[0].push_back(c.r);
            channels[1].push_back(c.g);
            channels[2].push_back(c.b);
        }
    }
    int median[3];
    for (int i = 0; i < 3; ++i) {
        auto middle = channels[i].begin() + channels[i].size() / 2;
        std::nth_element(channels[i].begin(), middle, channels[i].end());
        median[i] = *middle;
    }
    int best = 0, bestDistance = 0;
    for (int pips = 1; pips <= 6; ++pips) {
        const Rgb& b = kBackgrounds[pips];
        int distance = std::abs(b.r - median[0]) + std::abs(b.g - median[1]) + std::abs(b.b - median[2]);
        if (best == 0 || distance < bestDistance) {
            best = pips;
            bestDistance = distance;
        }
    }
    return best;
}

// The renderer on one window for the whole suite, as in the game.
class CubeTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        HWND hWnd = CreateTestWindow(kWidth, kHeight);
        ASSERT_EQ(InitD3D(hWnd), S_OK);
        ASSERT_EQ(InitGeometry(), S_OK);
    }

    void SetUp() override {
        g_vCameraPos = D3DXVECTOR3(5.0f, 5.0f, -5.0f);
        g_fFov = kPi / 4;
        g_fAspect = static_cast<float>(kWidth) / kHeight;
    }

    // One frame as the game draws it, with the cubes of draw and a white
    // material of the given alpha.
    template <class Draw>
    static Pixels Frame(Draw draw, float alpha = 1.0f) {
        EXPECT_EQ(g_pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0),
                  D3D_OK);
        D3DMATERIAL9 mtrl = {};
        mtrl.Diffuse = mtrl.Ambient = {1.0f, 1.0f, 1.0f, alpha};
        EXPECT_EQ(g_pd3dDevice->SetMaterial(&mtrl), D3D_OK);
        EXPECT_EQ(g_pd3dDevice->BeginScene(), D3D_OK);
        SetCameraMatrices();
        EXPECT_EQ(g_pd3dDevice->SetTexture(0, g_pTexture), D3D_OK);
        EXPECT_EQ(g_pd3dDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE), D3D_OK);
        EXPECT_EQ(g_pd3dDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE), D3D_OK);
        EXPECT_EQ(g_pd3dDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE), D3D_OK);
        EXPECT_EQ(g_pd3dDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_BLENDDIFFUSEALPHA), D3D_OK);
        EXPECT_EQ(g_pd3dDevice->SetStreamSource(0, g_pVB, 0, sizeof(CubeVertex)), D3D_OK);
        EXPECT_EQ(g_pd3dDevice->SetIndices(g_pIB), D3D_OK);
        EXPECT_EQ(g_pd3dDevice->SetFVF(D3DFVF_CUBEVERTEX), D3D_OK);
        draw();
        EXPECT_EQ(g_pd3dDevice->EndScene(), D3D_OK);
        return ReadPixels(g_pd3dDevice);
    }

    static Pixels Cube(int orientation, const D3DXMATRIX& placement) {
        return Frame([&] { DrawCube(orientation, &placement); });
    }
};

TEST_F(CubeTest, OrientationsTurnEveryFaceToItsSide) {
    for (int o = 0; o < 24; ++o) {
        D3DXMATRIX turn;
        OrientationMatrix(&turn, o);
        for (int face = 0; face < 6; ++face) {
            const D3DXVECTOR3& n = kSides[face];
            D3DXVECTOR3 turned(n.x * turn.m[0][0] + n.y * turn.m[1][0] + n.z * turn.m[2][0],
                               n.x * turn.m[0][1] + n.y * turn.m[1][1] + n.z * turn.m[2][1],
                               n.x * turn.m[0][2] + n.y * turn.m[1][2] + n.z * turn.m[2][2]);
            for (int side = 0; side < 6; ++side) {
                const D3DXVECTOR3& s = kSides[side];
                if (turned.x * s.x + turned.y * s.y + turned.z * s.z > 0.99f) {
                    EXPECT_EQ(kModelPips[face], kFaces[o][side]) << "orientation " << o << ", side " << side;
                }
            }
        }
    }
}

// Seen from straight above the die shows its top face; seen from the UP side
// (+z), its UP face.
TEST_F(CubeTest, DiceShowTheirTopAndUpFaces) {
    const D3DXMATRIX atOrigin = Identity();
    for (int o = 0; o < 24; ++o) {
        g_vCameraPos = D3DXVECTOR3(0.0f, 3.0f, -0.001f);
        EXPECT_EQ(FaceAtCentre(Cube(o, atOrigin), 12), o / 4 + 1) << "top of orientation " << o;
        g_vCameraPos = D3DXVECTOR3(0.0f, 0.0f, 3.0f);
        EXPECT_EQ(FaceAtCentre(Cube(o, atOrigin), 12), kFaces[o][1]) << "UP side of orientation " << o;
    }
}

// A full roll toward d lands the die exactly as the roll table's orientation
// standing one cell further on.
TEST_F(CubeTest, FullRollMatchesTheRollTable) {
    const Game game(0, 7, 2);
    const D3DXVECTOR3 step[4] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};
    for (int o = 0; o < 24; ++o) {
        for (int d = 0; d < 4; ++d) {
            SCOPED_TRACE(testing::Message() << "orientation " << o << ", direction " << d);
            D3DXMATRIX rolled = Identity(), turn, landed;
            ApplyRollTransform(d, 300, &rolled);
            ExpectMatrixNear(*OrientationMatrix(&turn, o) * rolled,
                             *OrientationMatrix(&landed, game.rollTable[o][d]) *
                                 Translation(step[d].x, step[d].y, step[d].z),
                             1e-5f);
        }
    }
}

// Pixels of a that no pixel of b within one pixel matches: pictures that
// differ by no more than rounding along edges have none.
int Mismatches(const Pixels& a, const Pixels& b) {
    int mismatches = 0;
    for (int y = 1; y < a.height - 1; ++y) {
        for (int x = 1; x < a.width - 1; ++x) {
            Rgb p = ToRgb(a.At(x, y));
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy) {
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    Rgb q = ToRgb(b.At(x + dx, y + dy));
                    matched = std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) <= 6;
                }
            }
            mismatches += !matched;
        }
    }
    return mismatches;
}

TEST_F(CubeTest, FullRollDrawsTheRolledDie) {
    const Game game(0, 7, 2);
    const D3DXVECTOR3 step[4] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};
    const int cases[][2] = {{0, UP}, {10, DOWN}, {13, LEFT}, {22, RIGHT}};
    g_vCameraPos = D3DXVECTOR3(2.0f, 3.0f, -3.0f);
    for (const auto& [o, d] : cases) {
        D3DXMATRIX rolled = Translation(0, 0.5f, 0);
        ApplyRollTransform(d, 300, &rolled);
        Pixels actual = Cube(o, rolled);
        Pixels expected = Cube(game.rollTable[o][d], Translation(step[d].x, 0.5f, step[d].z));
        EXPECT_EQ(Mismatches(actual, expected), 0) << "orientation " << o << ", direction " << d;
        EXPECT_EQ(Mismatches(expected, actual), 0) << "orientation " << o << ", direction " << d;
    }
}

TEST_F(CubeTest, AnimationsOffsetThePlacement) {
    Game game(0, 7, 2);
    g_pGame = &game;
    game.board[3][3].state = OCCUPIED;
    game.board[4][3].state = FREE;
    game.board[3][2].state = SINKING;
    game.board[3][2].height = 0.25f;
    struct Case {
        const char* what;
        int (*apply)(D3DXMATRIX*);
        D3DXVECTOR3 centre;  // where the model's centre goes
    };
    const Case cases[] = {
        {"slide at 0", [](D3DXMATRIX* m) { return ApplySlideOffset(RIGHT, 0, m); }, {0, 0, 0}},
        {"slide at 150", [](D3DXMATRIX* m) { return ApplySlideOffset(DOWN, 150, m); }, {0, 0, -0.5f}},
        {"ride at 0", [](D3DXMATRIX* m) { return ApplyRideOffset(LEFT, 0, m); }, {0, 1, 0}},
        {"ride at 150", [](D3DXMATRIX* m) { return ApplyRideOffset(LEFT, 150, m); }, {-0.5f, 1.4142135f, 0}},
        {"ride at 300", [](D3DXMATRIX* m) { return ApplyRideOffset(UP, 300, m); }, {0, 1, 1}},
        {"walk off a die at 149",
         [](D3DXMATRIX* m) { return ApplyWalkOffset(RIGHT, 149, 3, 3, m); },
         {149 / 300.0f, 1, 0}},
        {"walk off a die at 150",
         [](D3DXMATRIX* m) { return ApplyWalkOffset(RIGHT, 150, 3, 3, m); },
         {0.5f, 0, 0}},
        {"walk onto a sinking die",
         [](D3DXMATRIX* m) { return ApplyWalkOffset(UP, 200, 3, 3, m); },
         {0, 0.25f, 200 / 300.0f}},
        {"roll halfway", [](D3DXMATRIX* m) { return ApplyRollTransform(UP, 150, m); }, {0, 0.2071068f, 0.5f}},
    };
    for (const Case& c : cases) {
        D3DXMATRIX m = Identity();
        EXPECT_EQ(c.apply(&m), 0);
        EXPECT_NEAR(m.m[3][0], c.centre.x, 1e-6) << c.what;
        EXPECT_NEAR(m.m[3][1], c.centre.y, 1e-6) << c.what;
        EXPECT_NEAR(m.m[3][2], c.centre.z, 1e-6) << c.what;
    }
    g_pGame = nullptr;
}

// The figure's +z side turns toward the direction; the caller's placement
// acts after the turn.
TEST_F(CubeTest, FacingTurnsTheFrontTowardTheDirection) {
    const D3DXVECTOR3 front[4] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};
    for (int d = UP; d <= RIGHT; ++d) {
        D3DXMATRIX m = Translation(2, 0, 0);
        ApplyFacing(d, &m);
        EXPECT_NEAR(m.m[2][0], front[d].x, 1e-6) << d;
        EXPECT_NEAR(m.m[2][2], front[d].z, 1e-6) << d;
        EXPECT_FLOAT_EQ(m.m[3][0], 2.0f) << d;
    }
    D3DXMATRIX unchanged = Translation(2, 0, 0);
    ApplyFacing(UP, &unchanged);
    ExpectMatrixNear(unchanged, Translation(2, 0, 0), 0.0f);
}

// From the start camera the board's centre is the window's centre: a small
// cube there is drawn around it evenly.
TEST_F(CubeTest, StartCameraLooksAtTheCentre) {
    D3DXMATRIX small;
    D3DXMatrixScaling(&small, 0.25f, 0.25f, 0.25f);
    Pixels pixels = Cube(10, small);
    double sumX = 0, sumY = 0;
    int count = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (pixels.At(x, y) != kBlue) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    ASSERT_GT(count, 0);
    EXPECT_NEAR(sumX / count, kWidth / 2, 0.25);
    EXPECT_NEAR(sumY / count, kHeight / 2, 0.25);
}

// The field-of-view keys have no bounds: past 0 and pi the picture stays as it
// is at the last sensible angle instead of turning upside down.
TEST_F(CubeTest, FieldOfViewStopsShortOfZeroAndPi) {
    const D3DXMATRIX atOrigin = Identity();
    const float pairs[][2] = {{-0.5f, 0.01f}, {0.0f, 0.01f}, {4.0f, kPi - 0.01f}};
    for (const auto& [outside, limit] : pairs) {
        g_fFov = outside;
        Pixels beyond = Cube(10, atOrigin);
        g_fFov = limit;
        EXPECT_TRUE(beyond.colors == Cube(10, atOrigin).colors) << "field of view " << outside;
    }
}

// Material alpha 0.5 comes out of the texture stage as 0.75 and blends over
// what lies behind. Seen from +z only the face drawn first shows, so it lies
// over the background alone.
TEST_F(CubeTest, HalfAlphaDieBlendsAtThreeQuarters) {
    const D3DXMATRIX atOrigin = Identity();
    g_vCameraPos = D3DXVECTOR3(0.0f, 0.0f, 3.0f);
    Pixels opaque = Frame([&] { DrawCube(10, &atOrigin); });
    Pixels faded = Frame([&] { DrawCube(10, &atOrigin); }, 0.5f);
    int compared = 0;
    for (size_t i = 0; i < opaque.colors.size(); ++i) {
        if (opaque.colors[i] == kBlue) {
            continue;
        }
        Rgb o = ToRgb(opaque.colors[i]), f = ToRgb(faded.colors[i]);
        ASSERT_NEAR(f.r, 0.75 * o.r, 1.5) << i;
        ASSERT_NEAR(f.g, 0.75 * o.g, 1.5) << i;
        ASSERT_NEAR(f.b, 0.75 * o.b + 0.25 * 255, 1.5) << i;
        ++compared;
    }
    EXPECT_GT(compared, 1000);
}

}  // namespace
