// Where an online match's replay goes when no file is named: under
// $XDG_DATA_HOME (else ~/.local/share) in rolvo/replays, named by the room,
// the time it was first written and the seat it was kept from, so that both
// players and a spectator on one account keep a file each.
#pragma once

#include <ctime>
#include <string>

// The folder under the data folder.
inline constexpr char kReplayFolder[] = "rolvo/replays";

// The folder of the replays: under `dataHome` if set and not empty, else under `home`.
std::string ReplayFolder(const char* dataHome, const char* home);

// The file a replay of room `code` kept from `seat` ("player1", "player2" or
// "spectator") and first written at `when` goes to: under `dataHome` if set
// and not empty, else under `home`.
std::string DefaultReplayPath(const char* code, const char* seat, std::time_t when, const char* dataHome,
                              const char* home);
