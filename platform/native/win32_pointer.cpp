/*
 * Turns SDL finger events into Win32 pointer messages, whose positions are on the screen, and
 * converts such positions back to the client area. ScreenParam adds the window's origin and
 * ScreenToClient subtracts it; both take it from ClientOrigin, so the two cancel out while the
 * window stays put. The finger count and the primary finger last from one event to the next, so
 * FlagsOf must run just once for an event.
 */
#include "platform/native/sdl_window.h"

#include <cmath>

namespace {

// The first finger down while none is, until it lifts.
struct Fingers {
    int down = 0;
    SDL_FingerID primary = 0;
};

Fingers fingers;

// How many of the client area's pixels one of the window's coordinates is.
void PixelRatio(SDL_Window* window, double* x, double* y) {
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
    *x = width > 0 ? double(pixelWidth) / width : 1.0;
    *y = height > 0 ? double(pixelHeight) / height : 1.0;
}

// The window's corner on the screen, in the client area's pixels.
POINT ClientOrigin(SDL_Window* window) {
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    double ratioX = 1.0;
    double ratioY = 1.0;
    PixelRatio(window, &ratioX, &ratioY);
    return {static_cast<LONG>(std::lround(x * ratioX)), static_cast<LONG>(std::lround(y * ratioY))};
}

// SDL places a finger by fractions of the window.
LPARAM ScreenParam(SDL_Window* window, float x, float y) {
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
    // At a ratio of 2, a window at x = 100 has its origin at 200; a finger at 0.25 of 800 pixels
    // adds 200, and ScreenToClient turns the 400 back into 200.
    const POINT origin = ClientOrigin(window);
    return MAKELPARAM(origin.x + std::lround(x * pixelWidth), origin.y + std::lround(y * pixelHeight));
}

DWORD FlagsOf(const SDL_TouchFingerEvent& finger) {
    DWORD flags = POINTER_MESSAGE_FLAG_INRANGE;
    if (finger.type == SDL_FINGERDOWN) {
        // Only a finger that lands while the count is 0 becomes primary; if it lifts before a
        // second one, the second is not promoted.
        if (fingers.down++ == 0) fingers.primary = finger.fingerId;
        flags |= POINTER_MESSAGE_FLAG_NEW;
    }
    if (fingers.down > 0 && finger.fingerId == fingers.primary) flags |= POINTER_MESSAGE_FLAG_PRIMARY;
    // The count drops after the primary test, so a primary finger that lifts last still gets its
    // flag.
    if (finger.type == SDL_FINGERUP) {
        if (fingers.down > 0) --fingers.down;
    } else {
        flags |= POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON;
    }
    return flags;
}

UINT MessageOf(Uint32 type) {
    switch (type) {
        case SDL_FINGERDOWN:
            return WM_POINTERDOWN;
        case SDL_FINGERUP:
            return WM_POINTERUP;
        default:
            return WM_POINTERUPDATE;
    }
}

}  // namespace

bool TranslateFingerEvent(const SDL_Event& event, InputMessage* message) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    SDL_Window* window = SDL_GetWindowFromID(finger.windowID);
    if (!window) return false;
    const WORD id = static_cast<WORD>(finger.fingerId & 0xFFFF);
    *message = {finger.windowID, MessageOf(finger.type), MAKEWPARAM(id, static_cast<WORD>(FlagsOf(finger))),
                ScreenParam(window, finger.x, finger.y)};
    return true;
}

BOOL ScreenToClient(HWND hWnd, POINT* lpPoint) {
    SDL_Window* window = SdlWindowFromHwnd(hWnd);
    if (!window || !lpPoint) {
        SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const POINT origin = ClientOrigin(window);
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
    return TRUE;
}
