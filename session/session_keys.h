// The keys every mode of play reads the same way: P pauses and resumes, F2
// deals a new game, F3 hands a player to the computer (player 2 on this
// machine, the other seat online once its player has left).
#pragma once

#include "platform/win32.h"

inline constexpr WPARAM kPauseKey = 'P';
inline constexpr WPARAM kNewGameKey = VK_F2;
inline constexpr WPARAM kComputerKey = VK_F3;
