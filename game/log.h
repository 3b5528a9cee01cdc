// The one way out for the rules' log lines: printf's text, on standard output
// or to the game's GameLog.
#pragma once

#include "game/game.h"

void Log(const Game& g, const char* format, ...) __attribute__((format(printf, 2, 3)));
