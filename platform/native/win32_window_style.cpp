#include "platform/native/sdl_window.h"

#include <cstdio>

// The style takes effect with the next SetWindowPos, as Windows applies a new
// frame only with SWP_FRAMECHANGED.
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    DWORD* style = StyleOfWindow(hWnd);
    if (!style) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (nIndex != GWL_STYLE) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    const DWORD previous = *style;
    *style = static_cast<DWORD>(dwNewLong);
    SetLastError(0);  // so that a previous style of 0 is no failure
    return previous;
}

// A popup window covers the screen, as a game's full screen does on Windows,
// whatever the rectangle; any other style is a framed window at the rectangle.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    SDL_Window* sdl = SdlWindowFromHwnd(hWnd);
    if (!sdl) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (hWndInsertAfter != HWND_TOP || (uFlags & ~(SWP_FRAMECHANGED | SWP_SHOWWINDOW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool fullScreen = (*StyleOfWindow(hWnd) & WS_POPUP) != 0;
    if (SDL_SetWindowFullscreen(sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "SetWindowPos: %s\n", SDL_GetError());
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!fullScreen) PlaceWindowFrame(hWnd, {X, Y, X + cx, Y + cy});
    if (uFlags & SWP_SHOWWINDOW) ShowWindow(hWnd, SW_SHOWDEFAULT);
    return TRUE;
}

// The screen is the first display's; SDL knows it once a window was made.
int GetSystemMetrics(int nIndex) {
    SDL_DisplayMode mode;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    if (nIndex == SM_CXSCREEN) return mode.w;
    if (nIndex == SM_CYSCREEN) return mode.h;
    return 0;
}

// SDL's windows are not high-DPI aware: a window's pixel is the standard one.
UINT GetDpiForWindow(HWND hWnd) {
    if (!SdlWindowFromHwnd(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return USER_DEFAULT_SCREEN_DPI;
}
