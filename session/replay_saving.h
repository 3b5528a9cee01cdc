// The online match's replay in a file: kept up to date as the match goes (so
// that the page can offer it at any time, and a program that dies leaves it
// behind), and written a last time when the match ends for this program,
// which then says where. --save-replay names the file; else it goes under
// $XDG_DATA_HOME (else ~/.local/share) in rolvo/replays, named by the room
// and the time it was first written. A file that cannot be written is said
// on standard error, once, and the game goes on.
#pragma once

#include <ctime>
#include <string>

class ConfirmedMatch;

// Where replays go under the data folder when no file is named.
inline constexpr char kReplayFolder[] = "rolvo/replays";

// Each turn: the file rewritten every few seconds of confirmed ticks.
void KeepReplay(const ConfirmedMatch& match);
// The match has ended here: written, and where said. Once; later calls do nothing.
void SaveReplay(const ConfirmedMatch& match);

// The file a replay of room `code` first written at `when` goes to, when no
// file is named: under `dataHome` if set and not empty, else under `home`.
std::string DefaultReplayPath(const char* code, std::time_t when, const char* dataHome, const char* home);
