/*
 * Turns SDL mouse events into the Win32 messages for movement, the left button and the wheel.
 * TranslateMouseEvent fills the message and returns true, or returns false and leaves it untouched
 * when the event has no counterpart here. Each message carries the window's id, the button state
 * and a position scaled to client pixels; nothing is kept between events.
 */
#include "platform/native/sdl_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// SDL gives positions in the window's coordinates, which a high-density
// screen scales down from the pixels of the client area.
LPARAM PositionParam(Uint32 windowId, Sint32 x, Sint32 y) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    if (window) {
        SDL_GetWindowSize(window, &width, &height);
        SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
    }
    // With the window 800 wide and its drawable 1600, x = 100 becomes 100 * 1600 / 800 = 200. The
    // 64-bit product cannot overflow, and an unknown window or a zero size leaves the position as
    // it came.
    if (width > 0 && height > 0) {
        x = static_cast<Sint32>(int64_t{x} * pixelWidth / width);
        y = static_cast<Sint32>(int64_t{y} * pixelHeight / height);
    }
    return MAKELPARAM(x, y);
}

WPARAM ButtonsParam(Uint32 sdlButtons) {
    return (sdlButtons & SDL_BUTTON_LMASK) ? MK_LBUTTON : 0;
}

// A notch is one WHEEL_DELTA; a smooth wheel or a touchpad turns by parts of one.
short WheelDelta(const SDL_MouseWheelEvent& wheel) {
    const float upwards = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.preciseY : wheel.preciseY;
    // A quarter notch gives 0.25 * 120 = 30. The clamp has to come before the cast, because
    // converting a float outside the range of short is undefined.
    const float delta =
        std::clamp(std::round(upwards * WHEEL_DELTA), float{std::numeric_limits<short>::min()},
                   float{std::numeric_limits<short>::max()});
    return static_cast<short>(delta);
}

}  // namespace

bool TranslateMouseEvent(const SDL_Event& event, InputMessage* message) {
    switch (event.type) {
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& motion = event.motion;
            *message = {motion.windowID, WM_MOUSEMOVE, ButtonsParam(motion.state),
                        PositionParam(motion.windowID, motion.x, motion.y)};
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& button = event.button;
            if (button.button != SDL_BUTTON_LEFT) return false;
            const bool down = button.state == SDL_PRESSED;
            *message = {button.windowID, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0,
                        PositionParam(button.windowID, button.x, button.y)};
            return true;
        }
        case SDL_MOUSEWHEEL: {
            const SDL_MouseWheelEvent& wheel = event.wheel;
            const short delta = WheelDelta(wheel);
            if (delta == 0) return false;  // a sideways turn
            // The wheel event carries no button state, so SDL is asked for it.
            const WPARAM buttons = ButtonsParam(SDL_GetMouseState(nullptr, nullptr));
            *message = {wheel.windowID, WM_MOUSEWHEEL, MAKEWPARAM(buttons, delta),
                        PositionParam(wheel.windowID, wheel.mouseX, wheel.mouseY)};
            return true;
        }
        default:
            return false;
    }
}
