#include "session/current_mode.h"
#include "session/in_game_menu.h"
#include "session/online_notices.h"
#include "session/session.h"

void TakeSessionTurn() {
    RunMenuChoice();
    if (g_currentMode) g_currentMode->TakeTurn();
    ShowOnlinePages();
}
