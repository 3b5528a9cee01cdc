#include "platform/native/sdl_window.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

// The four directions come first: the left stick presses those too.
enum PadKey { PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_A, PAD_B, PAD_KEYS };

// The keys a pad stands for, by seat: the first pad's directions are the
// arrow keys, the second's W A S D, the same keys the players have on the
// keyboard. A and B are the pad keys Windows posts, the same for either pad.
constexpr WPARAM kSeatKeys[][PAD_KEYS] = {
    {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_GAMEPAD_A, VK_GAMEPAD_B},
    {'W', 'S', 'A', 'D', VK_GAMEPAD_A, VK_GAMEPAD_B},
};
constexpr int kSeats = static_cast<int>(std::size(kSeatKeys));

// The left stick counts as a direction past half its travel and lets go
// below a third: a resting stick never presses, and a stick held near the
// edge does not chatter.
constexpr int kStickPress = 16384;
constexpr int kStickRelease = 10923;

struct Pad {
    SDL_JoystickID id;
    SDL_GameController* controller;
    int seat;  // -1 while both seats are taken
    std::array<bool, PAD_KEYS> buttons{};  // the d-pad's and the face buttons held
    int stickX = 0;                         // -1, 0 or 1
    int stickY = 0;
    std::array<bool, PAD_KEYS> held{};  // the keys last reported down

    bool Wants(int key) const {
        const int stick = key == PAD_UP      ? -stickY
                          : key == PAD_DOWN  ? stickY
                          : key == PAD_LEFT  ? -stickX
                          : key == PAD_RIGHT ? stickX
                                             : 0;
        return buttons[key] || stick > 0;
    }
};

std::vector<Pad> pads;

Pad* Find(SDL_JoystickID id) {
    for (Pad& pad : pads) {
        if (pad.id == id) return &pad;
    }
    return nullptr;
}

int FreeSeat() {
    for (int seat = 0; seat < kSeats; ++seat) {
        if (std::none_of(pads.begin(), pads.end(), [&](const Pad& pad) { return pad.seat == seat; }))
            return seat;
    }
    return -1;
}

// Reports every key of the pad whose state differs from what it wants now,
// the keys let go of first, so that opposite keys are never held together.
void Report(Pad& pad, std::vector<KeyChange>* changes) {
    for (const bool down : {false, true}) {
        for (int key = 0; key < PAD_KEYS; ++key) {
            const bool wants = pad.seat >= 0 && pad.Wants(key);
            if (wants != down || wants == pad.held[key]) continue;
            pad.held[key] = wants;
            changes->push_back({kSeatKeys[pad.seat][key], wants});
        }
    }
}

int StickState(int previous, Sint16 value) {
    if (value <= -kStickPress) return -1;
    if (value >= kStickPress) return 1;
    if (value > -kStickRelease && value < kStickRelease) return 0;
    return previous;
}

void Add(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        std::fprintf(stderr, "SDL_GameControllerOpen: %s\n", SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (Find(id)) {
        SDL_GameControllerClose(controller);  // already open: SDL counts the second opening
        return;
    }
    pads.push_back({id, controller, FreeSeat()});
}

// The pad lets go of whatever it held, and a pad that was waiting takes its seat.
void Remove(SDL_JoystickID id, std::vector<KeyChange>* changes) {
    Pad* pad = Find(id);
    if (!pad) return;
    pad->buttons = {};
    pad->stickX = pad->stickY = 0;
    Report(*pad, changes);
    SDL_GameControllerClose(pad->controller);
    std::erase_if(pads, [&](const Pad& p) { return p.id == id; });
    for (Pad& waiting : pads) {
        if (waiting.seat < 0) {
            waiting.seat = FreeSeat();
            Report(waiting, changes);
            break;
        }
    }
}

int PadKeyOfButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PAD_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PAD_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PAD_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PAD_RIGHT;
        case SDL_CONTROLLER_BUTTON_A:
            return PAD_A;
        case SDL_CONTROLLER_BUTTON_B:
            return PAD_B;
        default:
            return -1;
    }
}

}  // namespace

void StartGamepads() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "No gamepads: %s\n", SDL_GetError());
}

void TranslateGamepadEvent(const SDL_Event& event, std::vector<KeyChange>* changes) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Add(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            Remove(event.cdevice.which, changes);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = Find(event.cbutton.which);
            const int key = PadKeyOfButton(event.cbutton.button);
            if (!pad || key < 0) return;
            pad->buttons[key] = event.cbutton.state == SDL_PRESSED;
            Report(*pad, changes);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = Find(event.caxis.which);
            if (!pad) return;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                pad->stickX = StickState(pad->stickX, event.caxis.value);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                pad->stickY = StickState(pad->stickY, event.caxis.value);
            Report(*pad, changes);
            break;
        }
        default:
            break;
    }
}
