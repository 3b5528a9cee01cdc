// A finished match as a file: the protocol version it was played under, its
// seed and both seats' input for every tick. Playing the inputs from the seed
// with a program of that version gives the match again, tick for tick, as it
// gives a player who rejoins. protocol.md describes the bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "protocol/match_log.h"
#include "protocol/messages.h"

// How a replay file's name ends: the program names the files it saves so, and
// the page the replays it offers (web/CMakeLists.txt reads it from here).
inline constexpr char kReplayExtension[] = ".rlvr";

struct Replay {
    uint16_t version = kProtocolVersion;
    uint32_t seed = 0;
    MatchLog log;  // a file holds the ticks both seats have
    bool operator==(const Replay&) const = default;
};

enum ReplayProblem {
    REPLAY_OK,
    REPLAY_NOT_A_REPLAY,   // no replay's first bytes
    REPLAY_OTHER_FORMAT,   // a replay, in a layout this program does not know
    REPLAY_DAMAGED         // cut short, or bytes no writer gives
};

// The file's bytes. Only ticks both seats have (the confirmed ones) are
// written: a seat's inputs past the other seat's are left out.
std::vector<uint8_t> WriteReplay(const Replay& replay);

// REPLAY_OK and the replay, or what is wrong. Every file this reads writes
// back to the same bytes.
ReplayProblem ReadReplay(std::span<const uint8_t> bytes, Replay* replay);
