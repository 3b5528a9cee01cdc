// The SDL side of the Win32 window module, for the other platform modules only:
// the game's own code never sees SDL.
#pragma once

#include "platform/gamepad_seats.h"
#include "platform/win32.h"

#include <SDL.h>

#include <vector>

// The SDL window behind a handle from CreateWindowExA; null for a handle that
// is not, or no longer, a window. The window is created with SDL_WINDOW_OPENGL
// and a double-buffered visual with a 16-bit depth buffer; the context is the
// caller's to create.
SDL_Window* SdlWindowFromHwnd(HWND hWnd);

// The style CreateWindowExA or SetWindowLongPtrA last gave the window, to
// read or change; null for a handle that is no window.
DWORD* StyleOfWindow(HWND hWnd);

// Gives the window this outer rectangle, frame included, as CreateWindowExA
// does: the client shrinks by the window manager's frame as soon as it is known.
void PlaceWindowFrame(HWND hWnd, const RECT& frame);

// The Windows virtual-key code of a key, 0 for a key that has none.
WPARAM VirtualKeyFromSdl(const SDL_Keysym& key);

// A mouse message and the SDL window it is for.
struct MouseMessage {
    Uint32 windowId;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The mouse message an SDL mouse event makes: moves, the left button and the
// vertical wheel, at the client position in the client area's pixels. False
// for the events that make none (other buttons, a sideways wheel).
bool TranslateMouseEvent(const SDL_Event& event, MouseMessage* message);

// True for the keys that paste: Ctrl+V and Shift+Insert.
bool IsPasteKey(const SDL_Keysym& key);

// True for SDL's video drivers that show nothing (offscreen, dummy).
bool IsInvisibleVideoDriver(const char* name);

// Opens SDL's game controllers; pads that are plugged in, then or later,
// arrive as events.
void StartGamepads();

// Turns a game controller event into the keys it presses and lets go of, by
// the pads' rules (platform/gamepad_seats.h): its d-pad, left stick, A and B.
void TranslateGamepadEvent(const SDL_Event& event, std::vector<KeyChange>* changes);
