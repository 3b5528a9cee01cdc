// When a dropped connection is made again: soon at first, for a server that
// died has others to take its rooms over, then further apart.
#include "online/backoff.h"

#include <gtest/gtest.h>

namespace {

// The ms after each failed try, at its moment, until the next is due.
void ExpectWaits(Backoff& backoff, int64_t& now, std::initializer_list<int> waits) {
    for (int wait : waits) {
        backoff.Failed(now);
        EXPECT_FALSE(backoff.Due(now + wait - 1)) << wait;
        EXPECT_TRUE(backoff.Due(now + wait)) << wait;
        now += wait;
    }
}

TEST(Backoff, TriesAgainSoonThenTwiceAsLateUpToEightSecondsAndFromTheStartOnceBackIn) {
    Backoff backoff;
    int64_t now = 1000;
    EXPECT_TRUE(backoff.Due(0)) << "the first connection goes at once";
    ExpectWaits(backoff, now, {100, 500, 1000, 2000, 4000, 8000, 8000});
    backoff.Succeeded();
    ExpectWaits(backoff, now, {100, 500});
    backoff.RetryAt(now);
    EXPECT_TRUE(backoff.Due(now)) << "an answer that asks for a new connection";
    ExpectWaits(backoff, now, {1000});
}

}  // namespace
