#include "app/touch_input.h"

#include <optional>

#include "hud/hud.h"
#include "hud/touch_buttons.h"
#include "render/screen_directions.h"
#include "session/in_game_menu.h"
#include "session/session.h"
#include "session/touch_screen.h"

namespace {

// A tap presses the button under it as its key would, or else chooses the
// menu's item under it.
void Tap(POINT at) {
    switch (TouchTargetAt(TouchButtonsNow(), at).button) {
        case TouchButton::pause:
            OnSessionKey('P');
            return;
        case TouchButton::newGame:
            OnSessionKey(VK_F2);
            return;
        case TouchButton::back:
            OnSessionKey(VK_ESCAPE);
            return;
        default:
            ClickMenuItem(MenuItemAt(at.x, at.y));
            return;
    }
}

}  // namespace

void OnPointerMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (!ScreenToClient(hWnd, &at)) return;
    const UINT id = GET_POINTERID_WPARAM(wParam);
    TouchSteering& touch = SessionTouch();
    switch (msg) {
        case WM_POINTERDOWN: {
            NoteTouchUsed();
            RECT client{};
            GetClientRect(hWnd, &client);
            touch.Down(id, at, static_cast<DWORD>(GetMessageTime()),
                       CurrentTouchArea(client.right, GetDpiForWindow(hWnd)),
                       TouchTargetAt(TouchButtonsNow(), at).arrow);
            break;
        }
        case WM_POINTERUPDATE:
            touch.Move(id, at, BoardDirectionsOnScreenNow(), TouchTargetAt(TouchButtonsNow(), at).arrow);
            break;
        default: {
            const std::optional<POINT> tap = touch.Up(id, static_cast<DWORD>(GetMessageTime()));
            if (tap && !IS_POINTER_CANCELED_WPARAM(wParam)) Tap(*tap);
            break;
        }
    }
}

int TouchCommand(int seat) {
    return SessionTouch().Command(seat);
}
