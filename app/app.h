// The application shell: entry point, window procedure and keyboard mapping.
#pragma once

#include "app/globals.h"

// WinMain, the entry point, is declared by platform/win32.h.
LRESULT WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Writes the players' commands from the held keys and moves the camera;
// while the menu is shown, no command and no camera move.
void ProcessInput();
