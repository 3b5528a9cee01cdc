// The page side of the Win32 window module in the browser, for the other
// modules of the browser backend only: the game's own code never sees the page.
#pragma once

#include <emscripten/html5.h>

#include "platform/win32.h"

// The page's canvas, the one window a page has: CreateWindowExA makes it the
// window's client area.
inline constexpr char kCanvas[] = "#canvas";

// True for the handle CreateWindowExA gave the canvas while it is a window.
bool IsCanvasWindow(HWND hWnd);

// Posts a message to the canvas's window, with the extra information
// GetMessageExtraInfo gives for it; nothing while the canvas is no window.
void PostToCanvas(UINT message, WPARAM wParam, LPARAM lParam, LPARAM extraInfo = 0);

// The same for input the page timed itself: `time` is when the input came, in
// timeGetTime's milliseconds, which a busy page dispatches later.
void PostInputToCanvas(UINT message, WPARAM wParam, LPARAM lParam, DWORD time);

// From now on the canvas's mouse events come as mouse messages.
void ListenToTheMouse();

// From now on the page's pads with the standard mapping take seats as they
// are plugged in, and are read by PostGamepadKeys.
void ListenToGamepads();

// Posts the keys the pads pressed and let go of since they were last read
// (platform/gamepad_seats.h); once a frame, as the browser updates them.
void PostGamepadKeys();

// From now on the canvas's fingers and pens come as pointer messages.
void ListenToPointers();

// From now on a paste on the page while the canvas has the focus comes as WM_PASTE.
void ListenForPastes();

// The Windows virtual-key code of a key event, 0 for a key that has none.
WPARAM VirtualKeyFromKeyEvent(const EmscriptenKeyboardEvent& key);

// Hands the page back to the browser until its next animation frame, when
// the program goes on. Asyncify unwinds the program's stack and winds it up
// again, so a blocking loop such as the game's can stay as it is.
void WaitForNextFrame();
