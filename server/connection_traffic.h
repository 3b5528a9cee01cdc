// A WebSocket connection's traffic as the kernel counts it, sweep after
// sweep, for the rules that go by what the peer does rather than by what it
// says: how much it makes the server read beyond its messages (lws answers
// PINGs by itself, unseen), and whether it takes what waits for it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "server/tcp_counters.h"

// The bytes beyond its messages' own a connection may make the server read.
struct FramingAllowance {
    int64_t bytesPerSecond;
    int64_t burstBytes;  // at once, and at the start
};

class ConnectionTraffic {
public:
    // `start`: the counters as the handshake ends, which is no framing.
    ConnectionTraffic(const TcpCounters& start, const FramingAllowance& allowance);

    // Bytes of messages (whole or not) that lws handed over.
    void Payload(size_t bytes) { payloadSinceSweep_ += bytes; }

    struct Verdict {
        bool tooMuchFraming;
        // Sweeps in a row in which something waited for the peer (in the
        // kernel or, `queued`, in the server) and it acknowledged nothing.
        int stalledSweeps;
    };
    Verdict Sweep(const TcpCounters& now, int64_t elapsedMs, bool queued);

private:
    FramingAllowance allowance_;
    int64_t credit_;
    uint64_t read_;  // what the server had read at the last sweep
    uint64_t payloadSinceSweep_ = 0;
    uint64_t acked_;
    int stalledSweeps_ = 0;
};
