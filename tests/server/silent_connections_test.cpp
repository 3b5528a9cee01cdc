// Connections that sent no request: handed out oldest first once overdue, a
// few at a time, never one that was heard from or went, nor one whose
// pointer came back for a newer connection before its deadline.
#include <gtest/gtest.h>

#include <vector>

#include "server/silent_connections.h"

namespace {

const int connections[4] = {};
const void* const a = &connections[0];
const void* const b = &connections[1];
const void* const c = &connections[2];
const void* const d = &connections[3];

TEST(SilentConnections, HandsOutTheOverdueOldestFirstAFewAtATime) {
    SilentConnections silent(1000);
    silent.Opened(a, 0);
    silent.Opened(b, 10);
    silent.Opened(c, 20);
    silent.Opened(d, 30);
    EXPECT_EQ(silent.NextDeadline(), 1000);
    EXPECT_TRUE(silent.Overdue(999, 10).empty());
    EXPECT_EQ(silent.Overdue(5000, 2), (std::vector<const void*>{a, b}));
    EXPECT_EQ(silent.NextDeadline(), 1020);
    EXPECT_EQ(silent.Overdue(5000, 2), (std::vector<const void*>{c, d}));
    EXPECT_EQ(silent.NextDeadline(), -1);
}

TEST(SilentConnections, ForgetsThoseHeardFromAndPointersThatCameBack) {
    SilentConnections silent(1000);
    silent.Opened(a, 0);
    silent.Opened(c, 5);
    silent.Opened(b, 10);
    silent.Heard(a);
    EXPECT_EQ(silent.NextDeadline(), 1005);
    silent.Heard(b);
    silent.Opened(b, 500);  // freed and taken again by a newer connection
    EXPECT_EQ(silent.Overdue(1100, 10), (std::vector<const void*>{c}));
    EXPECT_EQ(silent.NextDeadline(), 1500);
    EXPECT_EQ(silent.Overdue(1500, 10), (std::vector<const void*>{b}));
}

}  // namespace
