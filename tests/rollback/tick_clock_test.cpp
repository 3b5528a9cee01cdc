#include "rollback/tick_clock.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(TickClock, RunsATickForEvery16MsWhateverTheFrames) {
    struct Case {
        std::vector<unsigned> frames;
        std::vector<int> ticks;
    };
    const Case cases[] = {
        {{16, 16, 16}, {1, 1, 1}},
        {{7, 7, 7, 7, 4}, {0, 0, 1, 0, 1}},
        {{40, 8, 0, 1}, {2, 1, 0, 0}},
        {{1000, 1000}, {62, 63}},
        {{4294967295u, 1}, {268435455, 1}},
    };
    for (const Case& c : cases) {
        TickClock clock;
        std::vector<int> ticks;
        for (const unsigned ms : c.frames)
            ticks.push_back(clock.Advance(ms));
        EXPECT_EQ(ticks, c.ticks) << c.frames.size() << " frames from " << c.frames[0] << " ms";
    }
}

}  // namespace
