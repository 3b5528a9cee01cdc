// What a session of play adds around the game, through the shell's seams:
// the command line, pausing, and a new game on request; online (--host,
// --join), the match with the other machine. The game's rules and log stay as
// they are; this only decides what time the game gets and which Game the
// shell's g_pGame points at.
#pragma once

#include "online/status.h"
#include "platform/win32.h"
#include "session/options.h"

extern Options g_options;
extern bool g_bPaused;

// Reads the command line into g_options. Returns false when the program should
// end at once: after --help (usage on standard output) or a bad option (what
// is wrong and the usage on standard error, *exitStatus 2). Online, the
// server is the one --server names, else ROLVO_SERVER's, else this machine's.
bool ReadCommandLine(LPCSTR commandLine, int* exitStatus);

// The seed of the first game's board: --seed's number, or else the clock's
// second, as every new game after it has.
unsigned FirstGameSeed();

// A key went down (not an auto-repeat): P pauses and resumes, F2 starts a new
// game at once, in place of the one g_pGame points at, F3 switches player 2
// between the keyboard and the computer. Online, P and F2 act for both sides
// at the same tick, and F3 gives the other seat to the computer once its
// player has left.
void OnSessionKey(WPARAM vk);

// After the keyboard mapping and before the update: the computer writes the
// commands of the players it steers (g_options.computer). While paused it
// leaves them be. Online, this is the match's turn: the local player's
// command (the arrow keys, else W A S D, the first pad being the arrow keys;
// or the computer's, for --cpu and the local player's number), the ticks the
// time since the last turn makes due, and g_pGame pointed at the game as it
// is to be drawn, with each of its sounds once.
void TakeSessionTurn();

// Online, the match's state for the HUD; null when playing on one machine.
const OnlineStatus* OnlineStatusNow();

// After the message loop: online, says the last confirmed tick and its state
// hash and leaves the room.
void EndSession();

// Fresh computer players, with nothing remembered, for the players
// g_options.computer names, at g_options.level: for a new game.
void SeatComputerPlayers();

// F3: player 2 goes over to the computer, or back to the keyboard; the
// console says which.
void SwitchPlayer2();

// What the game's update gets of the milliseconds since the previous idle
// turn: nothing while paused, so nothing moves and no die rises, and nothing
// online, where the match runs the game in ticks of its own.
DWORD GameElapsed(DWORD elapsed);
