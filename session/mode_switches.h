// Leaving one mode of play for another while the program runs, as the menus
// do: each ends the mode now on (its room left, its replay saved, its sounds
// stopped, the pause let go) and begins the next in the same window with the
// same sound device; g_pGame then points at the new mode's game.
#pragma once

#include <array>
#include <string>

#include "online/match.h"

// A game on this machine, its board dealt from `seed`, for g_numPlayers
// players; the computer steers the players g_options.computer names.
void StartLocalGame(unsigned seed);

// A seat in a room: `settings` say which (a room made, joined, or a quick
// match). The computer steers the local seat when `computerSeats` names its
// player. The replay goes to `replayPath` (empty: under the data folder,
// session/default_replay_path.h).
void StartOnline(OnlineSettings settings, std::array<bool, 2> computerSeats, std::string replayPath);

// Watching room `room` on `server`, in no seat; the replay as StartOnline's.
void StartWatching(ServerAddress server, RoomCode room, std::string replayPath);

// The replay in the file at `path` played back. False, having said why on
// standard error and with the mode now on left as it was, when it cannot be played.
bool StartReplay(const char* path);
