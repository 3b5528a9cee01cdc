#include "tests/e2e/virtual_pads.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/app/attach_virtual_pad.h"
#include "tests/e2e/driven_words.h"

namespace {

std::vector<SDL_Joystick*> pads;
uint32_t applied = 0;  // the test's changes set on the pads so far

int WantedPads() {
    const char* count = std::getenv("ROLVO_VIRTUAL_PADS");
    const int wanted = count ? std::atoi(count) : 0;
    if (wanted > kMostPads) {
        std::fprintf(stderr, "driven_clock: the shared file holds at most %d virtual pads\n", kMostPads);
        std::abort();
    }
    return wanted;
}

[[noreturn]] void FailWithSdlError(const char* what) {
    std::fprintf(stderr, "driven_clock: %s: %s\n", what, SDL_GetError());
    std::abort();
}

void Attach(int count) {
    for (int pad = 0; pad < count; ++pad) {
        const int index = AttachVirtualPad("Virtual test pad");
        if (index < 0) FailWithSdlError("SDL_JoystickAttachVirtualEx");
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        if (!joystick) FailWithSdlError("SDL_JoystickOpen");
        pads.push_back(joystick);
    }
}

void Apply(int pad) {
    SDL_Joystick* joystick = pads[pad];
    const int words = kPads + pad * kPadWords;
    const uint32_t buttons = Load(words);
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
        SDL_JoystickSetVirtualButton(joystick, button, buttons >> button & 1 ? SDL_PRESSED : SDL_RELEASED);
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis)
        SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(Load(words + 1 + axis)));
}

}  // namespace

void TakePadChanges() {
    static const int wanted = WantedPads();
    if (pads.empty()) {
        if (wanted > 0 && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) Attach(wanted);
        return;
    }
    // SDL turns what was set into events when the message loop next polls,
    // and the loop has polled them all by the time the poll comes back
    // empty: the pads' arrival, and the changes applied on the last turn.
    Store(kPadsReady, static_cast<uint32_t>(pads.size()));
    Store(kPadsTaken, applied);
    const uint32_t posted = Load(kPadsPosted);
    if (posted == applied) return;
    for (int pad = 0; pad < static_cast<int>(pads.size()); ++pad) Apply(pad);
    applied = posted;
}
