// --replay FILE: the file read before the window opens, then played back
// (online/replay_playback.h) a turn a frame, in the game g_pGame points at.
#pragma once

#include "online/status.h"

// Reads the replay; false, having said why on standard error, when it cannot
// be played: unreadable, not a replay, damaged, or of another version.
bool LoadReplay(const char* path);
void TakeReplayTurn();
// For the HUD, once playing; else null.
const OnlineStatus* ReplayStatusNow();
// The program ends: the last tick said, if the end has not come.
void StopReplay();
