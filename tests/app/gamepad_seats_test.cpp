// The pads' rules that both backends share: seats in plug order, a seat freed
// by a pad pulled out, the stick's two thresholds, and each key reported once
// however often a backend says it is held (the browser says so every frame).
#include "platform/gamepad_seats.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

// Lets googletest print a change readably when a step fails. It finds the function through
// KeyChange's namespace, so this must stay outside the unnamed one below.
void PrintTo(const KeyChange& change, std::ostream* os) {
    *os << (change.down ? "down " : "up ") << change.vk;
}

namespace {

using Changes = std::vector<KeyChange>;
using Action = std::function<void(GamepadSeats&, Changes*)>;

// The number is captured by copy, because the action runs long after this call has returned.
// Plugging in takes no list of changes, so such a step always expects none.
Action Plug(int pad) {
    return [=](GamepadSeats& seats, Changes*) { seats.Plug(pad); };
}

Action Unplug(int pad) {
    return [=](GamepadSeats& seats, Changes* changes) { seats.Unplug(pad, changes); };
}

Action Press(int pad, PadButton button, bool down) {
    return [=](GamepadSeats& seats, Changes* changes) { seats.Press(pad, button, down, changes); };
}

Action Tilt(int pad, PadAxis axis, double travel) {
    return [=](GamepadSeats& seats, Changes* changes) { seats.Tilt(pad, axis, travel, changes); };
}

// One action and exactly the key changes it must report, in order; an empty list means it must
// report nothing.
struct Step {
    const char* what;
    Action action;
    Changes changes;
};

TEST(GamepadSeats, SeatsGoInPlugOrderAndEachKeyChangesOnceAsTheStickPassesItsThresholds) {
    // The steps act on the same seats, each going on from the state the last one left, so moving
    // or removing one alters what later ones should expect. A tilt of 0.4 shows this: the key
    // stays down after 0.5 and stays up after 0.3. A key held by both the d-pad and the stick is
    // let go only when both have released it. Pad 7 still holds up and B when it is pulled out,
    // and pad 5's down, pressed while it waited, is reported once it has the seat.
    const Step steps[] = {
        {"pad 7 plugged in first", Plug(7), {}},
        {"pad 3 plugged in second", Plug(3), {}},
        {"pad 7 is the arrows", Press(7, PAD_UP, true), {{VK_UP, true}}},
        {"held on, it acts once", Press(7, PAD_UP, true), {}},
        {"pad 3 is W A S D, its number notwithstanding", Press(3, PAD_UP, true), {{'W', true}}},
        {"either pad's A", Press(3, PAD_A, true), {{VK_GAMEPAD_A, true}}},
        {"A held on", Press(3, PAD_A, true), {}},
        {"A let go", Press(3, PAD_A, false), {{VK_GAMEPAD_A, false}}},
        {"let go again: nothing", Press(3, PAD_A, false), {}},
        {"either pad's B", Press(7, PAD_B, true), {{VK_GAMEPAD_B, true}}},
        {"W let go", Press(3, PAD_UP, false), {{'W', false}}},

        {"the stick a little right: nothing", Tilt(3, PAD_STICK_X, 0.45), {}},
        {"past half its travel", Tilt(3, PAD_STICK_X, 0.5), {{'D', true}}},
        {"back to four tenths: still held", Tilt(3, PAD_STICK_X, 0.4), {}},
        {"on to the edge: still once", Tilt(3, PAD_STICK_X, 1.0), {}},
        {"under a third: let go", Tilt(3, PAD_STICK_X, 0.3), {{'D', false}}},
        {"back to four tenths: still let go", Tilt(3, PAD_STICK_X, 0.4), {}},
        {"straight down", Tilt(3, PAD_STICK_Y, 1.0), {{'S', true}}},
        {"straight up: down is let go first", Tilt(3, PAD_STICK_Y, -1.0), {{'S', false}, {'W', true}}},
        {"centred", Tilt(3, PAD_STICK_Y, 0.0), {{'W', false}}},
        {"d-pad right", Press(7, PAD_RIGHT, true), {{VK_RIGHT, true}}},
        {"and the stick right too: held already", Tilt(7, PAD_STICK_X, 1.0), {}},
        {"the d-pad let go: the stick holds it", Press(7, PAD_RIGHT, false), {}},
        {"the stick centred too", Tilt(7, PAD_STICK_X, 0.0), {{VK_RIGHT, false}}},

        {"a third pad waits", Plug(5), {}},
        {"its d-pad is no key", Press(5, PAD_DOWN, true), {}},
        {"pad 7 pulled out lets go; pad 5 takes the arrows with what it holds",
         Unplug(7),
         {{VK_UP, false}, {VK_GAMEPAD_B, false}, {VK_DOWN, true}}},
        {"pad 7 has gone", Press(7, PAD_LEFT, true), {}},
        {"pad 5 pulled out: nobody waits", Unplug(5), {{VK_DOWN, false}}},
        {"pulled out twice: nothing", Unplug(5), {}},
        {"the next pad takes the free seat", Plug(9), {}},
        {"it is the arrows", Press(9, PAD_LEFT, true), {{VK_LEFT, true}}},
        {"plugged in again: it stays in its seat", Plug(9), {}},
        {"pad 3 pulled out", Unplug(3), {}},
        {"a pad plugged in now takes the second seat", Plug(4), {}},
        {"it is W A S D", Press(4, PAD_RIGHT, true), {{'D', true}}},
        {"pad 9 still the arrows", Press(9, PAD_LEFT, false), {{VK_LEFT, false}}},
    };
    GamepadSeats seats;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A new list for each step, so that changes reported earlier do not count again.
        Changes changes;
        step.action(seats, &changes);
        EXPECT_EQ(changes, step.changes);
    }
    // Listed by seat, not by number: pad 9 took the first seat when it was free, and pad 4 the
    // second after pad 3 had gone.
    EXPECT_EQ(seats.Pads(), (std::vector<int>{9, 4}));
}

}  // namespace
