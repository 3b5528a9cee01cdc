// The rules that go by the kernel's counters, on counters written out: bytes
// beyond the messages' own pass up to the allowance and its burst, whatever
// the handshake took or the kernel still holds unread; a peer that takes
// nothing of what waits for it is stalled sweep after sweep, one that takes
// some, or has nothing waiting, is not.
#include <gtest/gtest.h>

#include "server/connection_traffic.h"

namespace {

constexpr FramingAllowance kAllowance{.bytesPerSecond = 1000, .burstBytes = 5000};

TcpCounters Counters(uint64_t received, uint32_t unread = 0, uint64_t acked = 0, uint32_t unsent = 0) {
    return {.acked = acked, .received = received, .unsent = unsent, .unread = unread};
}

TEST(ConnectionTraffic, FramingPassesUpToTheAllowanceAndItsBurst) {
    const struct {
        const char* what;
        uint64_t framing[3];  // bytes beyond the payload, each of three sweeps a second apart
        bool tooMuch;
    } cases[] = {
        {"within the rate", {1000, 1000, 1000}, false},
        {"the burst at once, then the rate", {5000, 1000, 1000}, false},
        {"past the burst at once", {5001, 0, 0}, true},
        {"the rate and a little more, for long", {3000, 3000, 3000}, true},
    };
    for (const auto& c : cases) {
        const uint64_t handshake = 300;  // before the start: no framing
        ConnectionTraffic traffic(Counters(handshake), kAllowance);
        uint64_t received = handshake;
        bool tooMuch = false;
        for (const uint64_t framing : c.framing) {
            traffic.Payload(700);
            received += 700 + framing;
            tooMuch = traffic.Sweep(Counters(received), 1000, false).tooMuchFraming || tooMuch;
        }
        EXPECT_EQ(tooMuch, c.tooMuch) << c.what;
    }
}

TEST(ConnectionTraffic, WhatTheKernelStillHoldsIsNotRead) {
    ConnectionTraffic traffic(Counters(0), kAllowance);
    // 8 KB of a message came in, the server read none of it yet.
    EXPECT_FALSE(traffic.Sweep(Counters(8192, 8192), 1000, false).tooMuchFraming);
    traffic.Payload(8192);
    EXPECT_FALSE(traffic.Sweep(Counters(8192 + 6, 0), 1000, false).tooMuchFraming);
}

TEST(ConnectionTraffic, StallsWhileSomethingWaitsAndNothingIsAcknowledged) {
    ConnectionTraffic traffic(Counters(0, 0, 100), kAllowance);
    EXPECT_EQ(traffic.Sweep(Counters(0, 0, 100, 4000), 1000, false).stalledSweeps, 1);
    EXPECT_EQ(traffic.Sweep(Counters(0, 0, 100, 0), 1000, true).stalledSweeps, 2);  // waits in the server
    EXPECT_EQ(traffic.Sweep(Counters(0, 0, 101, 4000), 1000, true).stalledSweeps, 0);  // took a byte
    EXPECT_EQ(traffic.Sweep(Counters(0, 0, 101, 4000), 1000, false).stalledSweeps, 1);
    EXPECT_EQ(traffic.Sweep(Counters(0, 0, 101, 0), 1000, false).stalledSweeps, 0);  // nothing waits
}

}  // namespace
