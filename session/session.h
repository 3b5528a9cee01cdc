// What a session of play adds around the game, through the shell's seams:
// the command line, and the mode of play now on (session/play_mode.h): a game
// on this machine with its pause and new games, or online (--host, --join),
// the match with the other machine. The game's rules and log stay as
// they are; this only decides what time the game gets and which Game the
// shell's g_pGame points at.
#pragma once

#include <string>

#include "online/status.h"
#include "platform/win32.h"
#include "session/options.h"
#include "settings/settings.h"

extern Options g_options;
// The settings kept between runs, as read at start (session/kept_settings.h).
extern Settings g_settings;
// The game on this machine is paused (session/local_game.h); the HUD says so.
extern bool g_bPaused;
// The HUD is drawn, as the settings applied say (session/apply_settings.h).
// Its fonts are made all the same: the menu draws with them.
extern bool g_bHudShown;

// Reads the kept settings into g_settings and the command line into
// g_options, the settings' HUD and computer's level where the command line
// names none. Returns false when the program should end at once: after
// --help (usage on standard output) or a bad option (what is wrong and the
// usage on standard error, *exitStatus 2), and when online play asked for
// on the command line would go to a ROLVO_SERVER that is not HOST:PORT.
bool ReadCommandLine(LPCSTR commandLine, int* exitStatus);

// The server of online play in this run, for the command line and the menu
// alike: the one --server names, else ROLVO_SERVER's when it is HOST:PORT,
// else the settings' as they are now (by default this machine's).
std::string OnlineServer();

// Begins the mode of play g_options asks for (session/mode_switches.h): a
// game on this machine, a seat in a room (--host, --join, --quick), watching
// a room (--watch), or a replay (--replay). False, *exitStatus 1, when the
// replay cannot be played.
bool StartSession(int* exitStatus);

// The seed of the first game's board, and of a game the menu starts: --seed's
// number, or else the clock's second, as every new game after it has.
unsigned FirstGameSeed();

// The calls below turn the mode now on; before the session starts and after
// it ends they do nothing.

// A key went down (not an auto-repeat). Esc opens the menu, online its page
// of leaving (session/online_notices.h), and while it is shown every key is
// the menu's (session/in_game_menu.h). Else, on this machine, P pauses and
// resumes, F2 starts a new game at once, in place of the one g_pGame points
// at, F3 switches player 2 between the keyboard and the computer. Online, P
// and F2 act for both sides at the same tick, and F3 gives the other seat to
// the computer once its player has left. Watching or playing a replay back,
// the keys change nothing of the game.
void OnSessionKey(WPARAM vk);
// A pad's key (kPadKeySignature): the same, but it never types in the menu.
void OnSessionPadKey(WPARAM vk);

// After the keyboard mapping and before the update: the computer writes the
// commands of the players it steers (g_options.computer). While paused it
// leaves them be. Online, this is the match's turn: the local player's
// command, the ticks the time since the last turn makes due, and g_pGame's
// game made the game as it is to be drawn, with each of its sounds once.
void TakeSessionTurn();

// Online, watching or playing a replay, the match's state for the HUD; null
// when playing on one machine.
const OnlineStatus* OnlineStatusNow();

// The session ends (after the message loop, or for another mode): online,
// says the last confirmed tick and its state hash, leaves the room and saves
// the replay; every sound stops. g_pGame is null after it.
void EndSession();

// What the game's update gets of the milliseconds since the previous idle
// turn: nothing while paused, so nothing moves and no die rises, and nothing
// online or in a replay, where the match runs the game in ticks of its own.
DWORD GameElapsed(DWORD elapsed);
