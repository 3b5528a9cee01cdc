#include "app/full_screen.h"

namespace {

struct GameWindow {
    HWND handle = nullptr;
    bool fullScreen = false;
    POINT corner{};
    RECT framed{};  // the client area to come back to
};

GameWindow g_window;

}  // namespace

void KnowGameWindow(HWND hWnd, const RECT& frame) {
    g_window = {hWnd, false, {frame.left, frame.top}, {}};
}

void ShowFullScreen(bool fullScreen) {
    if (!g_window.handle || fullScreen == g_window.fullScreen) return;
    g_window.fullScreen = fullScreen;
    if (fullScreen) {
        GetClientRect(g_window.handle, &g_window.framed);
        SetWindowLongPtrA(g_window.handle, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(g_window.handle, HWND_TOP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                     GetSystemMetrics(SM_CYSCREEN), SWP_FRAMECHANGED | SWP_SHOWWINDOW);
        return;
    }
    SetWindowLongPtrA(g_window.handle, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowPos(g_window.handle, HWND_TOP, g_window.corner.x, g_window.corner.y, g_window.framed.right,
                 g_window.framed.bottom, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
}
