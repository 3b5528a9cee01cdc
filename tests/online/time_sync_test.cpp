// The side ahead of the other skips a tick now and then, never more than one
// in TimeSync::kSkipEvery, until the two are even.
#include "online/time_sync.h"

#include <gtest/gtest.h>

#include "rollback/tick_clock.h"

namespace {

// How many of `ticks` ticks are skipped by a side `ahead` ticks ahead of the
// other, which tells its tick with every tick it runs, one a kTickMs, and is
// `roundTripMs` away.
int Skipped(int ahead, int roundTripMs, int ticks) {
    TimeSync sync;
    if (roundTripMs > 0) sync.Pong(sync.PingDue(0)->stamp, roundTripMs);
    int ours = 1000 + ahead;
    int skipped = 0;
    for (int i = 0; i < ticks; ++i) {
        const int64_t now = roundTripMs + static_cast<int64_t>(i) * kTickMs;
        sync.PeerAt(1000 + i, now);
        if (sync.Skip(ours, now))
            ++skipped;
        else
            ++ours;
    }
    return skipped;
}

TEST(TimeSync, TheSideAheadSkipsATickInSixteenUntilTheTwoAreEven) {
    const struct {
        const char* name;
        int ahead, roundTripMs, ticks, skipped;
    } cases[] = {
        {"even", 0, 0, 160, 0},
        {"one ahead: a message on its way", 1, 0, 160, 0},
        {"three ahead: two skipped, then even", 3, 0, 160, 2},
        {"far ahead: no more than one in sixteen", 40, 0, 160, 10},
        {"the other side's tick has moved on by half the round trip", 5, 200, 160, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Skipped(c.ahead, c.roundTripMs, c.ticks), c.skipped) << c.name;
    TimeSync unknown;
    for (int tick = 0; tick < 100; ++tick)
        EXPECT_FALSE(unknown.Skip(tick + 1000, 0)) << "the other side's tick not yet known";
}

TEST(TimeSync, PingsOnceASecondAndTakesTheRoundTripFromTheAnswer) {
    TimeSync sync;
    EXPECT_EQ(sync.roundTripMs(), -1);
    const std::optional<PingMessage> ping = sync.PingDue(5000);
    ASSERT_TRUE(ping);
    EXPECT_FALSE(sync.PingDue(5000 + TimeSync::kPingEveryMs - 1));
    EXPECT_TRUE(sync.PingDue(5000 + TimeSync::kPingEveryMs));
    sync.Pong(ping->stamp, 5042);
    EXPECT_EQ(sync.roundTripMs(), 42);
}

}  // namespace
