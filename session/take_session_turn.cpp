#include "session/current_mode.h"
#include "session/session.h"

void TakeSessionTurn() {
    if (g_currentMode) g_currentMode->TakeTurn();
}
