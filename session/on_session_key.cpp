#include "session/current_mode.h"
#include "session/in_game_menu.h"
#include "session/online_notices.h"
#include "session/session.h"

void OnSessionKey(WPARAM vk) {
    if (!g_currentMode) return;
    if (MenuShown())
        TakeMenuKey(vk);
    else if (vk == VK_ESCAPE && !ShowOnlinePageOnEscape())
        OpenMenu(true);
    else
        g_currentMode->OnKey(vk);
}
