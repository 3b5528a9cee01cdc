// The touch screen as the session has it: the fingers steering the players
// (session/touch_steering.h), whose part of the screen is whose in the mode
// of play now on, and whether the player has touched the screen yet (the HUD
// shows its buttons from then on).
#pragma once

#include "session/touch_steering.h"

TouchSteering& SessionTouch();

// A finger or a pen has touched the window in this run.
bool TouchUsed();
void NoteTouchUsed();

// Two players at one screen (a game on this machine, neither player the
// computer's) share it, the left half player 1's and the right half player
// 2's, which in portrait too matches the scores' corners; else the whole
// screen is the one player's on this screen (online, the local seat's
// command is read from either player's, session/online_seat.h).
TouchArea CurrentTouchArea(LONG width, UINT dpi);
