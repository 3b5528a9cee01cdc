// The pads' rules, the same on every backend (gamepad_seats.cpp): the keys a
// pad stands for in its seat, when its left stick counts as a direction, who
// takes the seats as pads come and go, and which keys a pad's new state
// presses and lets go of. Each backend reads its own pads and posts the
// changes as the keyboard's key messages: native/win32_gamepad.cpp SDL's game
// controllers, html5/win32_gamepad.cpp the browser's Gamepad API.
#pragma once

#include <array>
#include <vector>

#include "platform/win32.h"

// A key of the keyboard that a gamepad pressed or let go of.
struct KeyChange {
    WPARAM vk;
    bool down;

    // As Windows posts a pad's keys: no auto-repeat, so a key goes down with
    // the repeat count 1 and comes up with the flags of a key that was down.
    UINT Message() const { return down ? WM_KEYDOWN : WM_KEYUP; }
    LPARAM Flags() const { return down ? 1 : 1 | 3u << 30; }

    bool operator==(const KeyChange&) const = default;
};

// What the rules read of a pad. The four directions come first: the left
// stick presses those too.
enum PadButton { PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_A, PAD_B, PAD_BUTTONS };
enum PadAxis { PAD_STICK_X, PAD_STICK_Y };

// The pads plugged in, each by the backend's own number for it, in the order
// they came.
class GamepadSeats {
public:
    // The pad takes the first free seat, or waits for one while both are
    // taken. A pad already plugged in stays as it is.
    void Plug(int pad);
    // The pad lets go of whatever it held, and the first pad waiting takes its seat.
    void Unplug(int pad, std::vector<KeyChange>* changes);
    std::vector<int> Pads() const;

    // A button held or let go of; a pad's key acts once however often the
    // backend says it is held.
    void Press(int pad, PadButton button, bool down, std::vector<KeyChange>* changes);
    // The left stick's axis at `travel`, from -1 (left, up) to 1 (right, down).
    void Tilt(int pad, PadAxis axis, double travel, std::vector<KeyChange>* changes);

private:
    struct Pad {
        int id;
        int seat;  // -1 while both seats are taken
        std::array<bool, PAD_BUTTONS> buttons{};
        std::array<int, 2> stick{};            // by PadAxis: -1, 0 or 1
        std::array<bool, PAD_BUTTONS> held{};  // the keys last reported down

        bool Wants(int button) const;
    };

    Pad* Find(int pad);
    int FreeSeat() const;
    static void Report(Pad& pad, std::vector<KeyChange>* changes);

    std::vector<Pad> pads_;
};
