// The settings' full screen, switched the way a Windows game switches it: the
// window becomes a popup over the whole screen, and comes back as the framed
// window it was before, at its place and size. In the browser the page keeps
// the canvas, and the switch changes nothing.
#pragma once

#include "platform/win32.h"

// The window the switch acts on, once it is made, not yet full screen.
void KnowGameWindow(HWND hWnd);

// Acts only when the window is not already so: a game whose settings never
// ask keeps the window it was made with.
void ShowFullScreen(bool fullScreen);
