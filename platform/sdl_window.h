// The SDL side of the Win32 window module, for the other platform modules only:
// the game's own code never sees SDL.
#pragma once

#include "platform/win32.h"

#include <SDL.h>

// The SDL window behind a handle from CreateWindowExA; null for a handle that
// is not, or no longer, a window. The window is created with SDL_WINDOW_OPENGL
// and a double-buffered visual with a 16-bit depth buffer; the context is the
// caller's to create.
SDL_Window* SdlWindowFromHwnd(HWND hWnd);

// The Windows virtual-key code of a key, 0 for a key that has none.
WPARAM VirtualKeyFromSdl(const SDL_Keysym& key);

// True for SDL's video drivers that show nothing (offscreen, dummy).
bool IsInvisibleVideoDriver(const char* name);
