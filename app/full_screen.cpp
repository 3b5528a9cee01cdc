#include "app/full_screen.h"

namespace {

struct GameWindow {
    HWND handle = nullptr;
    bool fullScreen = false;
    RECT framed{};  // where it comes back to, frame included, as it was before
};

GameWindow g_window;

}  // namespace

void KnowGameWindow(HWND hWnd) {
    g_window = {hWnd, false, {}};
}

void ShowFullScreen(bool fullScreen) {
    if (!g_window.handle || fullScreen == g_window.fullScreen) return;
    g_window.fullScreen = fullScreen;
    RECT& framed = g_window.framed;
    if (fullScreen) {
        GetWindowRect(g_window.handle, &framed);
        SetWindowLongPtrA(g_window.handle, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(g_window.handle, HWND_TOP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                     GetSystemMetrics(SM_CYSCREEN), SWP_FRAMECHANGED | SWP_SHOWWINDOW);
        return;
    }
    SetWindowLongPtrA(g_window.handle, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowPos(g_window.handle, HWND_TOP, framed.left, framed.top, framed.right - framed.left,
                 framed.bottom - framed.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
}
