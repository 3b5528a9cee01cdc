// A replay file read for playing back (protocol/replay_file.h).
#pragma once

#include <optional>

#include "protocol/replay_file.h"

// The replay in the file at `path`; none, having said why on standard error,
// when it cannot be played: unreadable, not a replay, damaged, or of another version.
std::optional<Replay> LoadReplay(const char* path);
