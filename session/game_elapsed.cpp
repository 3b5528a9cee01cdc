/*
 * Asks the current mode how much time its game sees.
 */
#include "session/current_mode.h"
#include "session/session.h"

DWORD GameElapsed(DWORD elapsed) { return g_currentMode ? g_currentMode->GameElapsed(elapsed) : elapsed; }
