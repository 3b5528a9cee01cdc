#include "app/globals.h"
#include "session/current_mode.h"
#include "session/session.h"

void SwitchMode(const std::function<std::unique_ptr<PlayMode>()>& begin) {
    // The old mode goes first: its room is left before the next one is asked for.
    EndSession();
    g_currentMode = begin();
    g_pGame = &g_currentMode->game();
}
