#include "platform/gamepad_seats.h"

#include <algorithm>
#include <iterator>

namespace {

// The keys a pad stands for, by seat: the first pad's directions are the
// arrow keys, the second's W A S D, the same keys the players have on the
// keyboard. A and B are the pad keys Windows posts, the same for either pad.
constexpr WPARAM kSeatKeys[][PAD_BUTTONS] = {
    {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_GAMEPAD_A, VK_GAMEPAD_B},
    {'W', 'S', 'A', 'D', VK_GAMEPAD_A, VK_GAMEPAD_B},
};
constexpr int kSeats = static_cast<int>(std::size(kSeatKeys));

// The left stick counts as a direction past half its travel and lets go
// below a third: a resting stick never presses, and a stick held near the
// edge does not chatter.
constexpr double kStickPress = 0.5;
constexpr double kStickRelease = 1.0 / 3;

int StickState(int previous, double travel) {
    if (travel <= -kStickPress) return -1;
    if (travel >= kStickPress) return 1;
    if (travel > -kStickRelease && travel < kStickRelease) return 0;
    return previous;
}

}  // namespace

bool GamepadSeats::Pad::Wants(int button) const {
    const int along = button == PAD_UP      ? -stick[PAD_STICK_Y]
                      : button == PAD_DOWN  ? stick[PAD_STICK_Y]
                      : button == PAD_LEFT  ? -stick[PAD_STICK_X]
                      : button == PAD_RIGHT ? stick[PAD_STICK_X]
                                            : 0;
    return buttons[button] || along > 0;
}

GamepadSeats::Pad* GamepadSeats::Find(int pad) {
    const auto found = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == pad; });
    return found == pads_.end() ? nullptr : &*found;
}

int GamepadSeats::FreeSeat() const {
    for (int seat = 0; seat < kSeats; ++seat) {
        if (std::none_of(pads_.begin(), pads_.end(), [&](const Pad& pad) { return pad.seat == seat; }))
            return seat;
    }
    return -1;
}

// Reports every key of the pad whose state differs from what it wants now,
// the keys let go of first, so that opposite keys are never held together.
void GamepadSeats::Report(Pad& pad, std::vector<KeyChange>* changes) {
    for (const bool down : {false, true}) {
        for (int button = 0; button < PAD_BUTTONS; ++button) {
            const bool wants = pad.seat >= 0 && pad.Wants(button);
            if (wants != down || wants == pad.held[button]) continue;
            pad.held[button] = wants;
            changes->push_back({kSeatKeys[pad.seat][button], wants});
        }
    }
}

void GamepadSeats::Plug(int pad) {
    if (!Find(pad)) pads_.push_back({pad, FreeSeat()});
}

void GamepadSeats::Unplug(int pad, std::vector<KeyChange>* changes) {
    Pad* gone = Find(pad);
    if (!gone) return;
    gone->buttons = {};
    gone->stick = {};
    Report(*gone, changes);
    std::erase_if(pads_, [&](const Pad& p) { return p.id == pad; });
    for (Pad& waiting : pads_) {
        if (waiting.seat < 0) {
            waiting.seat = FreeSeat();
            Report(waiting, changes);
            break;
        }
    }
}

std::vector<int> GamepadSeats::Pads() const {
    std::vector<int> ids;
    for (const Pad& pad : pads_)
        ids.push_back(pad.id);
    return ids;
}

void GamepadSeats::Press(int pad, PadButton button, bool down, std::vector<KeyChange>* changes) {
    Pad* pressed = Find(pad);
    if (!pressed) return;
    pressed->buttons[button] = down;
    Report(*pressed, changes);
}

void GamepadSeats::Tilt(int pad, PadAxis axis, double travel, std::vector<KeyChange>* changes) {
    Pad* tilted = Find(pad);
    if (!tilted) return;
    tilted->stick[axis] = StickState(tilted->stick[axis], travel);
    Report(*tilted, changes);
}
