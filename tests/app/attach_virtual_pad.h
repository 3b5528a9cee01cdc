// A pad SDL maps like any game controller: buttons and axes in the order of
// SDL's controller buttons and axes. Shared by the in-process pad tests and
// the pads preloaded into the real program.
#pragma once

#include <SDL.h>

// The new pad's device index, or a negative number with SDL's error set.
inline int AttachVirtualPad(const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}
