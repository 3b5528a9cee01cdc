// The server's figures of time inside: percentiles to within a bucket, fine
// below a millisecond and to three digits above, and a fresh start each time.
#include <gtest/gtest.h>

#include "server/relay_times.h"

namespace {

TEST(RelayTimes, PercentilesFallWithinABucket) {
    RelayTimes times;
    for (int us = 1; us <= 1000; ++us)
        times.Add(us);
    RelayTimes::Summary summary = times.Take();
    EXPECT_EQ(summary.count, 1000u);
    EXPECT_EQ(summary.medianUs, 501);  // the upper edge of the bucket of 500 us
    EXPECT_EQ(summary.p99Us, 991);
    EXPECT_EQ(summary.longestUs, 1000);

    // Above a millisecond, buckets of three digits: 12,345 us falls in 12,300 to 12,399.
    const struct {
        int64_t us;
        int64_t edge;
    } coarse[] = {{1000, 1010}, {12345, 12400}, {999999, 1000000}, {-5, 1}};
    for (const auto& c : coarse) {
        times.Add(c.us);
        summary = times.Take();
        EXPECT_EQ(summary.count, 1u) << c.us;
        EXPECT_EQ(summary.medianUs, std::min(c.edge, std::max<int64_t>(c.us, 0))) << c.us;
    }

    // Past a second, the longest says how long.
    times.Add(10);
    times.Add(2500000);
    summary = times.Take();
    EXPECT_EQ(summary.medianUs, 11);
    EXPECT_EQ(summary.p99Us, 2500000);
    EXPECT_EQ(times.Take().count, 0u);
}

}  // namespace
