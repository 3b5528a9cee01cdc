#include "online/time_sync.h"

#include <algorithm>

#include "rollback/tick_clock.h"

void TimeSync::PeerAt(int tick, int64_t now) {
    peerTick_ = tick;
    peerTickAt_ = now;
}

bool TimeSync::Skip(int tick, int64_t now) {
    if (peerTick_ < 0) return false;
    ++ticksSinceSkip_;
    const int64_t sinceMs = std::min<int64_t>(now - peerTickAt_, kLongestGuessMs) + std::max(roundTripMs_, 0) / 2;
    const int64_t theirs = peerTick_ + sinceMs / kTickMs;
    if (tick - theirs < kAheadToSkip || ticksSinceSkip_ < kSkipEvery) return false;
    ticksSinceSkip_ = 0;
    return true;
}

std::optional<PingMessage> TimeSync::PingDue(int64_t now) {
    if (now < pingAt_) return std::nullopt;
    pingAt_ = now + kPingEveryMs;
    return PingMessage{PING_PEER, static_cast<uint32_t>(now)};
}

void TimeSync::Pong(uint32_t stamp, int64_t now) {
    roundTripMs_ = static_cast<int>(static_cast<uint32_t>(now) - stamp);
}
