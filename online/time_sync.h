// Keeps the two players' ticks even. The side that runs ahead of the other
// keeps rolling back more than it, so it skips a tick now and then until the
// two are even: how far ahead it is comes from the other side's tick as its
// last inputs said, guessed on by the time since and half the round trip,
// which pings to the other player measure.
#pragma once

#include <cstdint>
#include <optional>

#include "protocol/messages.h"

class TimeSync {
public:
    // A side this many ticks ahead skips one tick in kSkipEvery at most,
    // about six per cent slower, which nobody sees.
    static constexpr int kAheadToSkip = 2;
    static constexpr int kSkipEvery = 16;
    // The other side's tick is guessed on from its last inputs for this long at most.
    static constexpr int kLongestGuessMs = 500;
    static constexpr int kPingEveryMs = 1000;

    // The other side was at `tick` when it sent inputs that came at `now` (ms).
    void PeerAt(int tick, int64_t now);
    // Whether the tick about to run, `tick`, is to be skipped at `now`.
    bool Skip(int tick, int64_t now);

    // The ping to send to the other player at `now`, if one is due.
    std::optional<PingMessage> PingDue(int64_t now);
    // The answer to a ping sent at `stamp` came at `now`.
    void Pong(uint32_t stamp, int64_t now);
    // To the other player and back, -1 until measured.
    int roundTripMs() const { return roundTripMs_; }

private:
    int peerTick_ = -1;
    int64_t peerTickAt_ = 0;
    int ticksSinceSkip_ = 0;
    int64_t pingAt_ = 0;
    int roundTripMs_ = -1;
};
