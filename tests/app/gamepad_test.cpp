// Gamepads through the window layer: SDL's virtual pads stand in for real
// ones. Their d-pads and left sticks become the keyboard's key messages, one
// seat per pad, and steer the players through the game's window procedure;
// their A and B buttons become the pad keys Windows posts.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "tests/app/attach_virtual_pad.h"
#include "tests/game/board_fixture.h"

namespace {

struct Message {
    UINT message;
    WPARAM vk;

    bool operator==(const Message&) const = default;
};

void PrintTo(const Message& m, std::ostream* os) {
    *os << (m.message == WM_KEYDOWN ? "down " : m.message == WM_KEYUP ? "up " : "other ") << m.vk;
}

std::vector<Message> received;

LRESULT RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_KEYUP) received.push_back({message, wParam});
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

class VirtualPad {
public:
    VirtualPad() {
        const int index = AttachVirtualPad("Test pad");
        EXPECT_GE(index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
    }

    ~VirtualPad() { Unplug(); }

    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
    }

    void Axis(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, axis, value);
    }

    void Unplug() {
        if (!joystick) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }

private:
    SDL_Joystick* joystick = nullptr;
};

// Lets SDL read the pads and the layer post what they did; dispatches it.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

HWND MakeWindow(WNDPROC proc, const char* className) {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(WNDCLASSEX);
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    EXPECT_NE(RegisterClassExA(&wc), 0);
    const HWND hWnd = CreateWindowExA(0, className, "Rolvo2", WS_OVERLAPPEDWINDOW, 100, 100, 320, 240,
                                      GetDesktopWindow(), nullptr, nullptr, nullptr);
    EXPECT_NE(hWnd, nullptr) << GetLastError();
    ShowWindow(hWnd, SW_SHOWDEFAULT);
    return hWnd;
}

void CloseWindow(HWND hWnd, const char* className) {
    DefWindowProcA(hWnd, WM_CLOSE, 0, 0);
    Pump();
    UnregisterClassA(className, nullptr);
}

class PadKeys : public testing::Test {
protected:
    void SetUp() override {
        hWnd = MakeWindow(RecordingProc, "PadKeys");
        Pump();
        received.clear();
    }

    void TearDown() override { CloseWindow(hWnd, "PadKeys"); }

    // What the window got since the last call.
    static std::vector<Message> Received() {
        Pump();
        std::vector<Message> got;
        got.swap(received);
        return got;
    }

    HWND hWnd = nullptr;
};

constexpr Sint16 kFull = 32767;

TEST_F(PadKeys, DpadAndLeftStickAreTheArrowsForTheFirstPadAndWasdForTheSecond) {
    VirtualPad first;
    VirtualPad second;
    Pump();
    ASSERT_EQ(Received(), std::vector<Message>{});

    struct Case {
        const char* name;
        VirtualPad* pad;
        SDL_GameControllerButton button;  // or SDL_CONTROLLER_BUTTON_INVALID for the stick
        SDL_GameControllerAxis axis;
        Sint16 value;
        std::vector<Message> messages;
    };
    const SDL_GameControllerButton kStick = SDL_CONTROLLER_BUTTON_INVALID;
    const SDL_GameControllerAxis kNoAxis = SDL_CONTROLLER_AXIS_INVALID;
    const Case cases[] = {
        {"first d-pad up", &first, SDL_CONTROLLER_BUTTON_DPAD_UP, kNoAxis, 1, {{WM_KEYDOWN, VK_UP}}},
        {"first d-pad up let go", &first, SDL_CONTROLLER_BUTTON_DPAD_UP, kNoAxis, 0, {{WM_KEYUP, VK_UP}}},
        {"first d-pad left", &first, SDL_CONTROLLER_BUTTON_DPAD_LEFT, kNoAxis, 1, {{WM_KEYDOWN, VK_LEFT}}},
        {"first d-pad left let go",
         &first,
         SDL_CONTROLLER_BUTTON_DPAD_LEFT,
         kNoAxis,
         0,
         {{WM_KEYUP, VK_LEFT}}},
        {"second d-pad down", &second, SDL_CONTROLLER_BUTTON_DPAD_DOWN, kNoAxis, 1, {{WM_KEYDOWN, 'S'}}},
        {"second d-pad down let go", &second, SDL_CONTROLLER_BUTTON_DPAD_DOWN, kNoAxis, 0, {{WM_KEYUP, 'S'}}},
        {"second d-pad right", &second, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kNoAxis, 1, {{WM_KEYDOWN, 'D'}}},
        {"second d-pad right let go",
         &second,
         SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
         kNoAxis,
         0,
         {{WM_KEYUP, 'D'}}},
        {"first A", &first, SDL_CONTROLLER_BUTTON_A, kNoAxis, 1, {{WM_KEYDOWN, VK_GAMEPAD_A}}},
        {"first A let go", &first, SDL_CONTROLLER_BUTTON_A, kNoAxis, 0, {{WM_KEYUP, VK_GAMEPAD_A}}},
        {"second B", &second, SDL_CONTROLLER_BUTTON_B, kNoAxis, 1, {{WM_KEYDOWN, VK_GAMEPAD_B}}},
        {"second B let go", &second, SDL_CONTROLLER_BUTTON_B, kNoAxis, 0, {{WM_KEYUP, VK_GAMEPAD_B}}},
        {"second A", &second, SDL_CONTROLLER_BUTTON_A, kNoAxis, 1, {{WM_KEYDOWN, VK_GAMEPAD_A}}},
        {"second A let go", &second, SDL_CONTROLLER_BUTTON_A, kNoAxis, 0, {{WM_KEYUP, VK_GAMEPAD_A}}},
        {"first B", &first, SDL_CONTROLLER_BUTTON_B, kNoAxis, 1, {{WM_KEYDOWN, VK_GAMEPAD_B}}},
        {"first B let go", &first, SDL_CONTROLLER_BUTTON_B, kNoAxis, 0, {{WM_KEYUP, VK_GAMEPAD_B}}},
        {"another face button is no key", &first, SDL_CONTROLLER_BUTTON_X, kNoAxis, 1, {}},
        {"another face button let go", &first, SDL_CONTROLLER_BUTTON_X, kNoAxis, 0, {}},
        {"first stick a little right: dead zone", &first, kStick, SDL_CONTROLLER_AXIS_LEFTX, 8000, {}},
        {"first stick right", &first, kStick, SDL_CONTROLLER_AXIS_LEFTX, kFull, {{WM_KEYDOWN, VK_RIGHT}}},
        {"first stick back to a third: still right", &first, kStick, SDL_CONTROLLER_AXIS_LEFTX, 12000, {}},
        {"first stick centred", &first, kStick, SDL_CONTROLLER_AXIS_LEFTX, 0, {{WM_KEYUP, VK_RIGHT}}},
        {"first stick down", &first, kStick, SDL_CONTROLLER_AXIS_LEFTY, kFull, {{WM_KEYDOWN, VK_DOWN}}},
        {"first stick straight up",
         &first,
         kStick,
         SDL_CONTROLLER_AXIS_LEFTY,
         -kFull,
         {{WM_KEYUP, VK_DOWN}, {WM_KEYDOWN, VK_UP}}},
        {"first stick centred again", &first, kStick, SDL_CONTROLLER_AXIS_LEFTY, 0, {{WM_KEYUP, VK_UP}}},
        {"second stick left", &second, kStick, SDL_CONTROLLER_AXIS_LEFTX, -kFull, {{WM_KEYDOWN, 'A'}}},
        {"second stick centred", &second, kStick, SDL_CONTROLLER_AXIS_LEFTX, 0, {{WM_KEYUP, 'A'}}},
        {"right stick is no key", &second, kStick, SDL_CONTROLLER_AXIS_RIGHTX, kFull, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.button != kStick)
            c.pad->Button(c.button, c.value != 0);
        else
            c.pad->Axis(c.axis, c.value);
        EXPECT_EQ(Received(), c.messages);
    }
}

TEST_F(PadKeys, APadPulledOutLetsGoAndTheNextPadTakesTheFreeSeat) {
    VirtualPad first;
    VirtualPad second;
    Pump();
    first.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    ASSERT_EQ(Received(), (std::vector<Message>{{WM_KEYDOWN, VK_RIGHT}}));
    first.Axis(SDL_CONTROLLER_AXIS_LEFTY, kFull);
    ASSERT_EQ(Received(), (std::vector<Message>{{WM_KEYDOWN, VK_DOWN}}));
    first.Button(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_EQ(Received(), (std::vector<Message>{{WM_KEYDOWN, VK_GAMEPAD_A}}));

    first.Unplug();
    const std::vector<Message> letGo = Received();
    EXPECT_EQ(letGo.size(), 3u);
    for (const Message& up :
         {Message{WM_KEYUP, VK_DOWN}, Message{WM_KEYUP, VK_RIGHT}, Message{WM_KEYUP, VK_GAMEPAD_A}})
        EXPECT_NE(std::find(letGo.begin(), letGo.end(), up), letGo.end()) << up.vk;

    // The second pad keeps its seat; a new one takes the first.
    second.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_EQ(Received(), (std::vector<Message>{{WM_KEYDOWN, 'W'}}));
    VirtualPad third;
    Pump();
    third.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(Received(), (std::vector<Message>{{WM_KEYDOWN, VK_LEFT}}));

    // A pad plugged in while both seats are taken waits for one.
    VirtualPad fourth;
    Pump();
    fourth.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_EQ(Received(), std::vector<Message>{});
    second.Unplug();
    const std::vector<Message> handedOver = Received();
    EXPECT_EQ(handedOver, (std::vector<Message>{{WM_KEYUP, 'W'}, {WM_KEYDOWN, 'S'}}));
}

// The game itself: each player stands on a die next to a free cell; the roll
// turns the die to two pips beside another two, and both sink and score.
class PadGame : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The first draws of seed 1 raise no die over the four updates.
        g.Seed(1);
        hWnd = MakeWindow(WndProc, "Rolvo");
        g_pGame = &g;
        g_numPlayers = 2;
        std::fill(std::begin(g_keys), std::end(g_keys), 0);
        std::fill(std::begin(g_padKeys), std::end(g_padKeys), 0);
        // Keys chosen for the keyboard do not take the pads' seats from them.
        g_playerKeys[0] = {VK_NUMPAD0 + 8, VK_NUMPAD0 + 2, VK_NUMPAD0 + 4, VK_NUMPAD0 + 6};
        g_playerKeys[1] = {'I', 'K', 'J', 'L'};
        Pump();
    }

    void TearDown() override {
        g_pGame = nullptr;
        std::copy(std::begin(kDefaultKeys), std::end(kDefaultKeys), std::begin(g_playerKeys));
        CloseWindow(hWnd, "Rolvo");
    }

    int TwoPipsAfterRolling(int direction) const {
        for (int orientation = 0; orientation < 24; ++orientation)
            if (Top(g.rollTable[orientation][direction]) == 2) return orientation;
        return -1;
    }

    // The main loop's idle turn: input, then the update.
    void Turn(unsigned elapsed) {
        ProcessInput();
        g.Update(elapsed);
    }

    // Holds the pad's direction for one turn, lets go and lets the roll land;
    // returns the game's log of the move.
    std::string Move(const std::function<void(bool)>& hold) {
        return CaptureLog([&] {
            hold(true);
            Pump();
            Turn(16);
            hold(false);
            Pump();
            Turn(300);
        });
    }

    HWND hWnd = nullptr;
};

TEST_F(PadGame, EachPadRollsItsPlayersDieAndTheLogShowsTheScore) {
    Die(1, 1, TwoPipsAfterRolling(RIGHT));
    Die(3, 1, Showing(2));
    Die(5, 5, TwoPipsAfterRolling(LEFT));
    Die(3, 5, Showing(2));
    VirtualPad first;
    VirtualPad second;
    Pump();

    const std::string firstLog =
        Move([&](bool down) { first.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, down); });
    std::printf("Player 1, d-pad right on the first pad:\n%s", firstLog.c_str());
    EXPECT_EQ(g.players[0].x, 2);
    EXPECT_EQ(g.players[0].y, 1);
    EXPECT_EQ(g.board[2][1].state, SINKING);
    EXPECT_NE(firstLog.find("Score: 4\nTotal score for player 0: 4\n"), std::string::npos) << firstLog;

    const std::string secondLog =
        Move([&](bool down) { second.Axis(SDL_CONTROLLER_AXIS_LEFTX, down ? -kFull : 0); });
    std::printf("Player 2, left stick to the left on the second pad:\n%s", secondLog.c_str());
    EXPECT_EQ(g.players[1].x, 4);
    EXPECT_EQ(g.players[1].y, 5);
    EXPECT_EQ(g.board[4][5].state, SINKING);
    EXPECT_NE(secondLog.find("Score: 4\nTotal score for player 1: 4\n"), std::string::npos) << secondLog;
    EXPECT_EQ(g_padKeys[VK_RIGHT] + g_padKeys['A'], 0);
}

}  // namespace
