// ProcessInput: the players' key priorities and the camera keys.
#include "app/app.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>

#include "session/in_game_menu.h"
#include "session/touch_screen.h"

namespace {

// Read before any test changes them (both are constant-initialised).
const D3DXVECTOR3 kStartCamera = g_vCameraPos;
const float kStartFov = g_fFov;

float F32Step(float value, float step) {
    volatile float sum = value + step;
    return sum;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_pGame = &game;
        g_numPlayers = 2;
        g_vCameraPos = kStartCamera;
        g_fFov = kStartFov;
        std::fill(std::begin(g_keys), std::end(g_keys), 0);
        std::fill(std::begin(g_padKeys), std::end(g_padKeys), 0);
        std::copy(std::begin(kDefaultKeys), std::end(kDefaultKeys), std::begin(g_playerKeys));
    }

    void Hold(std::initializer_list<int> keys, std::initializer_list<int> padKeys = {}) {
        std::fill(std::begin(g_keys), std::end(g_keys), 0);
        std::fill(std::begin(g_padKeys), std::end(g_padKeys), 0);
        for (int key : keys)
            g_keys[key] = 1;
        for (int key : padKeys)
            g_padKeys[key] = 1;
    }

    // ProcessInput's console output.
    static std::string Run() {
        ::testing::internal::CaptureStdout();
        ProcessInput();
        return ::testing::internal::GetCapturedStdout();
    }

    Game game{0, 7, 2};
};

TEST_F(InputTest, StartsLookingFromFiveFiveMinusFiveWithAQuarterTurnFieldOfView) {
    EXPECT_EQ(kStartCamera.x, 5.0f);
    EXPECT_EQ(kStartCamera.y, 5.0f);
    EXPECT_EQ(kStartCamera.z, -5.0f);
    EXPECT_EQ(kStartFov, 0.7853982f);
}

struct CommandCase {
    const char* name;
    std::initializer_list<int> held;
    int player1;
    int player2;
};

TEST_F(InputTest, TheFirstHeldKeyOfEachPlayerDecides) {
    const CommandCase cases[] = {
        {"nothing", {}, NONE, NONE},
        {"up and left", {VK_UP, VK_LEFT}, UP, NONE},
        {"down and right", {VK_DOWN, VK_RIGHT}, DOWN, NONE},
        {"right", {VK_RIGHT}, RIGHT, NONE},
        {"left and right", {VK_LEFT, VK_RIGHT}, LEFT, NONE},
        {"all arrows", {VK_RIGHT, VK_LEFT, VK_DOWN, VK_UP}, UP, NONE},
        {"W and D", {'W', 'D'}, NONE, UP},
        {"S and A", {'S', 'A'}, NONE, DOWN},
        {"A", {'A'}, NONE, LEFT},
        {"D", {'D'}, NONE, RIGHT},
        {"both players", {VK_DOWN, 'A', 'D'}, DOWN, LEFT},
        {"camera keys are no commands", {'I', 'K', 'J', 'L', 'Y', 'H', 'M', 'N'}, NONE, NONE},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(c.held);
        game.players[0].command = -1;
        game.players[1].command = -1;
        Run();
        EXPECT_EQ(game.players[0].command, c.player1);
        EXPECT_EQ(game.players[1].command, c.player2);
    }
}

// Player 1 on the keypad's digits and player 2 on the arrows: the keyboard
// follows the keys chosen, each pad still steers its own seat.
TEST_F(InputTest, ChosenKeysSteerOnTheKeyboardAndEachPadKeepsItsSeat) {
    constexpr int kKeypad8 = VK_NUMPAD0 + 8, kKeypad2 = VK_NUMPAD0 + 2;
    g_playerKeys[0] = {kKeypad8, kKeypad2, VK_NUMPAD0 + 4, VK_NUMPAD0 + 6};
    g_playerKeys[1] = kDefaultKeys[0];
    const struct {
        const char* name;
        std::initializer_list<int> held;
        std::initializer_list<int> padHeld;
        int player1;
        int player2;
    } cases[] = {
        {"player 1's up", {kKeypad8}, {}, UP, NONE},
        {"the arrows are player 2's", {VK_UP, VK_LEFT}, {}, NONE, UP},
        {"W is nobody's on the keyboard", {'W'}, {}, NONE, NONE},
        {"the first pad steers player 1", {}, {VK_LEFT}, LEFT, NONE},
        {"the second pad steers player 2", {}, {'D'}, NONE, RIGHT},
        {"player 1's keys come before the pad", {kKeypad2}, {VK_UP}, DOWN, NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(c.held, c.padHeld);
        Run();
        EXPECT_EQ(game.players[0].command, c.player1);
        EXPECT_EQ(game.players[1].command, c.player2);
    }
}

TEST_F(InputTest, AFingerSteersItsSeatAsAHeldKeyDoesWithTheKeyboardAndThePadFirst) {
    const ScreenDirections square = {{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};
    TouchSteering& touch = SessionTouch();
    touch.Down(7, {500, 300}, 0, {.width = 800, .cssPixel = 1, .halves = true, .seat = 0}, {});
    touch.Move(7, {580, 300}, square, {});
    const struct {
        std::initializer_list<int> keys;
        std::initializer_list<int> padKeys;
        int player2;
    } cases[] = {{{}, {}, RIGHT}, {{'W'}, {}, UP}, {{}, {'S'}, DOWN}, {{VK_UP}, {}, RIGHT}};
    for (const auto& c : cases) {
        Hold(c.keys, c.padKeys);
        Run();
        EXPECT_EQ(game.players[1].command, c.player2);
        EXPECT_EQ(game.players[0].command, c.keys.size() && *c.keys.begin() == VK_UP ? UP : NONE);
    }
    touch.Up(7, 1000);
    Hold({});
    Run();
    EXPECT_EQ(game.players[1].command, NONE);
}

TEST_F(InputTest, WithOnePlayerTheSecondRecordIsNotTouched) {
    g_numPlayers = 1;
    Hold({'W', VK_LEFT});
    game.players[1].command = -1;
    Run();
    EXPECT_EQ(game.players[0].command, LEFT);
    EXPECT_EQ(game.players[1].command, -1);
}

TEST_F(InputTest, NoKeyPrintsNothing) {
    Hold({});
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(g_vCameraPos.x, kStartCamera.x);
    EXPECT_EQ(g_fFov, kStartFov);
}

// The keys are the menu's: a player's key moves its marker, not the player.
TEST_F(InputTest, WhileTheMenuIsShownNobodyMovesAndTheCameraStays) {
    OpenMenu(false);
    Hold({VK_UP, 'D', 'I', 'M'});
    game.players[0].command = -1;
    game.players[1].command = -1;
    EXPECT_EQ(Run(), "");
    SessionMenu().Close();
    EXPECT_EQ(game.players[0].command, NONE);
    EXPECT_EQ(game.players[1].command, NONE);
    EXPECT_EQ(g_vCameraPos.y, kStartCamera.y);
    EXPECT_EQ(g_fFov, kStartFov);
}

struct CameraCase {
    int key;
    float D3DVECTOR::*coordinate;  // null for the field of view
    float step;
};

// Each key held for many turns: every step is a single-precision addition of
// the float nearest 0.1 (or 0.01), and each movement prints the position
// before its step. Nothing limits the values.
TEST_F(InputTest, CameraKeysStepInSinglePrecisionAndPrintTheOldPosition) {
    const CameraCase cases[] = {
        {'I', &D3DVECTOR::y, 0.1f}, {'K', &D3DVECTOR::y, -0.1f}, {'J', &D3DVECTOR::x, -0.1f},
        {'L', &D3DVECTOR::x, 0.1f}, {'Y', &D3DVECTOR::z, 0.1f},  {'H', &D3DVECTOR::z, -0.1f},
        {'M', nullptr, 0.01f},      {'N', nullptr, -0.01f},
    };
    constexpr int kTurns = 100;
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.key)));
        SetUp();
        Hold({c.key});
        D3DXVECTOR3 expected = kStartCamera;
        float expectedFov = kStartFov;
        std::string expectedLog;
        std::string log;
        for (int turn = 0; turn < kTurns; ++turn) {
            log += Run();
            if (c.coordinate) {
                char line[128];
                std::snprintf(line, sizeof line, "Camera moving to %f,%f,%f\n", expected.x, expected.y,
                              expected.z);
                expectedLog += line;
                expected.*c.coordinate = F32Step(expected.*c.coordinate, c.step);
            } else {
                expectedFov = F32Step(expectedFov, c.step);
            }
        }
        EXPECT_EQ(log, expectedLog);
        EXPECT_EQ(g_vCameraPos.x, expected.x);
        EXPECT_EQ(g_vCameraPos.y, expected.y);
        EXPECT_EQ(g_vCameraPos.z, expected.z);
        EXPECT_EQ(g_fFov, expectedFov);
    }
    EXPECT_LT(g_fFov, 0.0f) << "N held long enough drives the field of view below 0";
}

TEST_F(InputTest, IAndKTogetherPrintTwoLinesAndRoundTwice) {
    Hold({'I', 'K'});
    EXPECT_EQ(Run(),
              "Camera moving to 5.000000,5.000000,-5.000000\n"
              "Camera moving to 5.000000,5.100000,-5.000000\n");
    EXPECT_EQ(g_vCameraPos.y, F32Step(F32Step(5.0f, 0.1f), -0.1f));
}

}  // namespace
