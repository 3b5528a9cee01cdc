// The mode of play now on (session/play_mode.h): one at a time, from the
// session's start to its end. session.h's calls turn it; the switches
// (session/mode_switches.h) replace it.
#pragma once

#include <functional>
#include <memory>

#include "session/play_mode.h"

// Null before the session starts and after it ends.
extern std::unique_ptr<PlayMode> g_currentMode;

// Ends the mode now on (EndSession), then begins the one `begin` makes, in
// the same window and with the same sound device: g_pGame points at its game.
void SwitchMode(const std::function<std::unique_ptr<PlayMode>()>& begin);
