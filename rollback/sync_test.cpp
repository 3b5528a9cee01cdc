#include "rollback/sync_test.h"

#include <algorithm>
#include <cstdio>

SyncTest::SyncTest(uint32_t matchSeed, int depth, GameLog* log)
    : timeline_(matchSeed), depth_(std::clamp(depth, 1, kMaxDepth)), log_(log) {}

bool SyncTest::Advance(const TickInput (&inputs)[Timeline::kPlayers]) {
    const int tick = timeline_.next();
    FirstRun& first = firstRuns_[tick % Timeline::kDepth];
    std::copy(std::begin(inputs), std::end(inputs), first.inputs);
    timeline_.Run(inputs);
    first.hashAfter = timeline_.HashBefore(tick + 1);
    first.lines = timeline_.Lines(tick);
    timeline_.Print(tick, log_);

    timeline_.Rewind(std::max(0, tick + 1 - depth_));
    while (timeline_.next() <= tick) {
        const int again = timeline_.next();
        const FirstRun& run = firstRuns_[again % Timeline::kDepth];
        timeline_.Run(run.inputs);
        if (timeline_.HashBefore(again + 1) != run.hashAfter || timeline_.Lines(again) != run.lines) {
            char text[160];
            std::snprintf(text, sizeof text, "tick %d run again after going back to tick %d: %s differ", again,
                          std::max(0, tick + 1 - depth_),
                          timeline_.Lines(again) != run.lines ? "the log lines" : "the states");
            mismatch_ = text;
            return false;
        }
    }
    return true;
}
