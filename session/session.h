// What a session of play adds around the game, through the shell's seams:
// the command line, pausing, and a new game on request. The game's rules and
// log stay as they are; this only decides what time the game gets and which
// Game the shell's g_pGame points at.
#pragma once

#include "platform/win32.h"
#include "session/options.h"

extern Options g_options;
extern bool g_bPaused;

// Reads the command line into g_options. Returns false when the program should
// end at once: after --help (usage on standard output) or a bad option (what
// is wrong and the usage on standard error, *exitStatus 2).
bool ReadCommandLine(LPCSTR commandLine, int* exitStatus);

// The seed of the first game's board: --seed's number, or else the clock's
// second, as every new game after it has.
unsigned FirstGameSeed();

// A key went down (not an auto-repeat): P pauses and resumes, F2 starts a new
// game at once, in place of the one g_pGame points at, F3 switches player 2
// between the keyboard and the computer.
void OnSessionKey(WPARAM vk);

// After the keyboard mapping and before the update: the computer writes the
// commands of the players it steers (g_options.computer). While paused it
// leaves them be.
void TakeSessionTurn();

// Fresh computer players, with nothing remembered, for the players
// g_options.computer names, at g_options.level: for a new game.
void SeatComputerPlayers();

// F3: player 2 goes over to the computer, or back to the keyboard; the
// console says which.
void SwitchPlayer2();

// What the game's update gets of the milliseconds since the previous idle
// turn: nothing while paused, so nothing moves and no die rises.
DWORD GameElapsed(DWORD elapsed);
