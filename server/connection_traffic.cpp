#include "server/connection_traffic.h"

#include <algorithm>

namespace {

// Bytes that came in and the server read, not those still in the kernel.
uint64_t Read(const TcpCounters& counters) { return counters.received - counters.unread; }

}  // namespace

ConnectionTraffic::ConnectionTraffic(const TcpCounters& start, const FramingAllowance& allowance)
    : allowance_(allowance), credit_(allowance.burstBytes), read_(Read(start)), acked_(start.acked) {}

ConnectionTraffic::Verdict ConnectionTraffic::Sweep(const TcpCounters& now, int64_t elapsedMs, bool queued) {
    // Payload lws holds back for the next turn counts as framing for a sweep, and gives it back the next.
    const int64_t framing = static_cast<int64_t>(Read(now) - read_) - static_cast<int64_t>(payloadSinceSweep_);
    read_ = Read(now);
    payloadSinceSweep_ = 0;
    credit_ = std::min(credit_ + allowance_.bytesPerSecond * elapsedMs / 1000, allowance_.burstBytes) - framing;

    const bool waiting = queued || now.unsent > 0;
    stalledSweeps_ = waiting && now.acked == acked_ ? stalledSweeps_ + 1 : 0;
    acked_ = now.acked;
    return {.tooMuchFraming = credit_ < 0, .stalledSweeps = stalledSweeps_};
}
