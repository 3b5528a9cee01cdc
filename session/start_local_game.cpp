#include "session/current_mode.h"
#include "session/local_game.h"
#include "session/mode_switches.h"

void StartLocalGame(unsigned seed) {
    SwitchMode([seed] { return std::make_unique<LocalGame>(seed); });
}
