/*
 * Sends a key to the shown menu, else to the current mode. Esc with no menu shown asks for an
 * online page first, then opens the menu.
 */
#include "session/current_mode.h"
#include "session/in_game_menu.h"
#include "session/online_notices.h"
#include "session/session.h"

namespace {

void OnKey(WPARAM vk, void (*takeMenuKey)(WPARAM)) {
    if (!g_currentMode) return;
    if (MenuShown())
        takeMenuKey(vk);
    else if (vk == VK_ESCAPE && !ShowOnlinePageOnEscape())
        OpenMenu(true);
    else
        g_currentMode->OnKey(vk);
}

}  // namespace

void OnSessionKey(WPARAM vk) {
    OnKey(vk, TakeMenuKey);
}

void OnSessionPadKey(WPARAM vk) {
    OnKey(vk, TakeMenuPadKey);
}
