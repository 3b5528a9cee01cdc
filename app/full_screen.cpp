#include "app/full_screen.h"

namespace {

struct GameWindow {
    HWND handle = nullptr;
    RECT frame{};  // where it comes back to, frame included
    bool fullScreen = false;
};

GameWindow g_window;

}  // namespace

void KnowGameWindow(HWND hWnd, const RECT& frame) {
    g_window = {hWnd, frame, false};
}

void ShowFullScreen(bool fullScreen) {
    if (!g_window.handle || fullScreen == g_window.fullScreen) return;
    g_window.fullScreen = fullScreen;
    if (fullScreen) {
        SetWindowLongPtrA(g_window.handle, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(g_window.handle, HWND_TOP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                     GetSystemMetrics(SM_CYSCREEN), SWP_FRAMECHANGED | SWP_SHOWWINDOW);
        return;
    }
    const RECT& frame = g_window.frame;
    SetWindowLongPtrA(g_window.handle, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowPos(g_window.handle, HWND_TOP, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
}
