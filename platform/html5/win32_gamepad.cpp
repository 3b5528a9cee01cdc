#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/gamepad_seats.h"
#include "platform/html5/canvas_window.h"
#include "platform/html5/sound_output.h"

namespace {

// The standard mapping's buttons for the pads' rules, by PadButton: the
// d-pad's up, down, left and right, then the bottom and the right face
// buttons; and its left stick's axes, by PadAxis.
constexpr int kStandardButtons[PAD_BUTTONS] = {12, 13, 14, 15, 0, 1};
constexpr int kStandardStick[] = {0, 1};
constexpr int kButtonsRead = *std::max_element(std::begin(kStandardButtons), std::end(kStandardButtons)) + 1;
constexpr int kAxesRead = *std::max_element(std::begin(kStandardStick), std::end(kStandardStick)) + 1;
// The page's pads by their index in navigator.getGamepads(); browsers keep a
// handful of slots, and a page that names more is no pad of ours.
constexpr long kMostGamepads = 16;

GamepadSeats seats;

// Only a pad with the standard mapping has its buttons where the rules read
// them; emscripten counts what the browser gives, which may be fewer.
bool Readable(const EmscriptenGamepadEvent& pad) {
    return pad.connected && pad.index >= 0 && pad.index < kMostGamepads &&
           std::strcmp(pad.mapping, "standard") == 0 && pad.numButtons >= kButtonsRead &&
           pad.numAxes >= kAxesRead;
}

// A pad's keys go to the canvas's window, as the keyboard's do.
void Post(const std::vector<KeyChange>& changes) {
    for (const KeyChange& change : changes) {
        if (change.down) ResumeSoundOutput();
        PostToCanvas(change.Message(), change.vk, change.Flags(), kPadKeySignature);
    }
}

EM_BOOL OnConnected(int, const EmscriptenGamepadEvent* pad, void*) {
    if (Readable(*pad)) seats.Plug(static_cast<int>(pad->index));
    return EM_FALSE;
}

EM_BOOL OnDisconnected(int, const EmscriptenGamepadEvent* pad, void*) {
    if (pad->index < 0 || pad->index >= kMostGamepads) return EM_FALSE;
    std::vector<KeyChange> changes;
    seats.Unplug(static_cast<int>(pad->index), &changes);
    Post(changes);
    return EM_FALSE;
}

// What the pad holds now; a pad that cannot be read holds nothing.
void Read(int index, std::vector<KeyChange>* changes) {
    EmscriptenGamepadEvent pad{};
    const bool readable = emscripten_get_gamepad_status(index, &pad) == EMSCRIPTEN_RESULT_SUCCESS &&
                          Readable(pad) && pad.index == index;
    for (int button = 0; button < PAD_BUTTONS; ++button)
        seats.Press(index, static_cast<PadButton>(button),
                    readable && pad.digitalButton[kStandardButtons[button]], changes);
    for (const PadAxis axis : {PAD_STICK_X, PAD_STICK_Y})
        seats.Tilt(index, axis, readable ? pad.axis[kStandardStick[axis]] : 0.0, changes);
}

}  // namespace

void ListenToGamepads() {
    emscripten_set_gamepadconnected_callback(nullptr, EM_FALSE, OnConnected);
    emscripten_set_gamepaddisconnected_callback(nullptr, EM_FALSE, OnDisconnected);
}

// The page is asked only once a pad has come: no frame of a player without
// one pays for it.
void PostGamepadKeys() {
    const std::vector<int> pads = seats.Pads();
    if (pads.empty() || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    std::vector<KeyChange> changes;
    for (const int index : pads)
        Read(index, &changes);
    Post(changes);
}
