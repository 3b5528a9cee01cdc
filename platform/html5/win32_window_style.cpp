#include <emscripten.h>

#include <cmath>

#include "platform/html5/canvas_window.h"

// The page's layout sizes the canvas, so a style and a place are accepted
// and change nothing: the game stays in its page.
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR) {
    if (!IsCanvasWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    SetLastError(nIndex == GWL_STYLE ? 0 : ERROR_INVALID_INDEX);
    return 0;
}

BOOL SetWindowPos(HWND hWnd, HWND, int, int, int, int, UINT) {
    if (IsCanvasWindow(hWnd)) return TRUE;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

// In device pixels, as the client area is.
int GetSystemMetrics(int nIndex) {
    int width = 0;
    int height = 0;
    emscripten_get_screen_size(&width, &height);
    const double ratio = emscripten_get_device_pixel_ratio();
    if (nIndex == SM_CXSCREEN) return static_cast<int>(std::lround(width * ratio));
    if (nIndex == SM_CYSCREEN) return static_cast<int>(std::lround(height * ratio));
    return 0;
}

// The page's CSS pixel is the standard screen's pixel.
UINT GetDpiForWindow(HWND hWnd) {
    if (!IsCanvasWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<UINT>(std::lround(USER_DEFAULT_SCREEN_DPI * emscripten_get_device_pixel_ratio()));
}
