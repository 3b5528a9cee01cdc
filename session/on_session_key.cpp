#include "session/current_mode.h"
#include "session/session.h"

void OnSessionKey(WPARAM vk) {
    if (g_currentMode) g_currentMode->OnKey(vk);
}
