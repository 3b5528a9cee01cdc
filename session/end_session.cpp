/*
 * Lets the mode end itself before destroying it, then clears the game pointer.
 */
#include "app/globals.h"
#include "audio/audio.h"
#include "session/current_mode.h"
#include "session/session.h"

void EndSession() {
    if (!g_currentMode) return;
    g_currentMode->End();
    g_currentMode.reset();
    g_pGame = nullptr;
    StopEffects();
}
