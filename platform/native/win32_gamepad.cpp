/*
 * Turns SDL's game controller events into key changes. Controllers are opened as they are plugged
 * in and held in a map until they are removed; button and left stick events go to the shared seats
 * under the same instance id, along with the caller's list of changes. StartGamepads has to run
 * first, since SDL sends no controller events before its subsystem is up.
 */
#include "platform/native/sdl_window.h"

#include <cstdio>
#include <map>

namespace {

// SDL's axes run from -32768 to 32767.
constexpr double kAxisTravel = 32768.0;

GamepadSeats seats;
std::map<SDL_JoystickID, SDL_GameController*> controllers;

// Takes a device index, which is what SDL's added event carries; the removed, button and axis
// events carry the instance id, so the map and the seats are keyed by that.
void Add(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        std::fprintf(stderr, "SDL_GameControllerOpen: %s\n", SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (controllers.contains(id)) {
        SDL_GameControllerClose(controller);  // already open: SDL counts the second opening
        return;
    }
    controllers[id] = controller;
    seats.Plug(id);
}

void Remove(SDL_JoystickID id, std::vector<KeyChange>* changes) {
    const auto found = controllers.find(id);
    // A controller that failed to open has no entry here and no seat to give up.
    if (found == controllers.end()) return;
    seats.Unplug(id, changes);
    SDL_GameControllerClose(found->second);
    controllers.erase(found);
}

// Gives -1 for a button with no counterpart, such as Start, and the caller drops it.
int PadButtonOf(Uint8 button) {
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
            const int button = PadButtonOf(event.cbutton.button);
            if (button >= 0)
                seats.Press(event.cbutton.which, static_cast<PadButton>(button),
                            event.cbutton.state == SDL_PRESSED, changes);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            // Full left gives -32768 / 32768 = -1.0, full right 32767 / 32768, just under 1.0.
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                seats.Tilt(event.caxis.which, PAD_STICK_X, event.caxis.value / kAxisTravel, changes);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                seats.Tilt(event.caxis.which, PAD_STICK_Y, event.caxis.value / kAxisTravel, changes);
            break;
        default:
            break;
    }
}
