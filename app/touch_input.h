// Fingers and pens on the window: the pointer messages given to the session's
// touch screen (session/touch_screen.h), which steers the players as held
// keys do, and taps on the HUD's buttons and the menu's items.
#pragma once

#include "platform/win32.h"

// WM_POINTERDOWN, WM_POINTERUPDATE or WM_POINTERUP.
void OnPointerMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The seat's command of the fingers on the screen; NONE for none.
int TouchCommand(int seat);
