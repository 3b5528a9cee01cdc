// The one rule for adding a run of a seat's inputs, and the one for cutting a
// seat's log into messages.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/match_log.h"

namespace {

std::vector<TickInput> Same(size_t length, uint8_t command) { return std::vector<TickInput>(length, {command, 0}); }

TEST(MatchLog, ARunIsTakenOnlyWhereItJoinsAndAgrees) {
    struct Case {
        const char* what;
        size_t first;
        std::vector<TickInput> run;
        RunVerdict verdict;
        size_t ticksAfter;
    };
    // The log holds ticks 0 to 3 of seat 0, all command 1.
    const std::vector<Case> cases = {
        {"the next ticks", 4, Same(3, 1), RUN_TAKEN, 7},
        {"an overlap that agrees, and more", 2, Same(4, 1), RUN_TAKEN, 6},
        {"ticks all held already", 0, Same(4, 1), RUN_TAKEN, 4},
        {"nothing", 4, {}, RUN_TAKEN, 4},
        {"a gap", 5, Same(1, 1), RUN_GAP, 4},
        {"an overlap that disagrees", 3, {{1, PAUSE_TOGGLE}, {1, 0}}, RUN_DISAGREES, 4},
        {"a disagreement at the first tick", 0, Same(5, 2), RUN_DISAGREES, 4},
        {"past the longest match", 4, Same(kMaxMatchTicks - 3, 1), RUN_TOO_LONG, 4},
    };
    for (const Case& c : cases) {
        MatchLog log;
        ASSERT_EQ(log.Add(0, 0, Same(4, 1)), RUN_TAKEN);
        const MatchLog before = log;
        EXPECT_EQ(log.Add(0, c.first, c.run), c.verdict) << c.what;
        EXPECT_EQ(log.Ticks(0), c.ticksAfter) << c.what;
        EXPECT_EQ(log.Ticks(1), 0u) << c.what;
        if (c.verdict != RUN_TAKEN) {
            EXPECT_EQ(log, before) << c.what << ": a refused run changed the log";
        }
    }
}

TEST(MatchLog, BothTicksAndTheFlagsOfATickAreBothSeats) {
    MatchLog log;
    log.Add(0, 0, {{{4, PAUSE_TOGGLE}, {4, 0}, {4, 0}}});
    log.Add(1, 0, {{{4, 0}, {4, NEW_GAME}}});
    EXPECT_EQ(log.BothTicks(), 2u);
    EXPECT_EQ(log.Flags(0), PAUSE_TOGGLE);
    EXPECT_EQ(log.Flags(1), NEW_GAME);
    const MatchLog head = log.Head(1);
    EXPECT_EQ(head.Ticks(0), 1u);
    EXPECT_EQ(head.Ticks(1), 1u);
    EXPECT_EQ(log.Head(10), log);
}

TEST(MatchLog, MessagesCutTheLogWithoutLossOrOverlap) {
    MatchLog log;
    std::vector<TickInput> inputs;
    for (size_t tick = 0; tick < 2 * kMaxInputsPerMessage + 7; ++tick)
        inputs.push_back({static_cast<uint8_t>(tick % 5), 0});
    ASSERT_EQ(log.Add(1, 0, inputs), RUN_TAKEN);

    // Cut from tick 3 up to a few before the end, and put together again.
    MatchLog copy;
    ASSERT_EQ(copy.Add(1, 0, {inputs.data(), 3}), RUN_TAKEN);
    const size_t end = inputs.size() - 2;
    for (size_t next = 3; next < end;) {
        const InputsMessage message = log.Message(1, next, end, 99);
        ASSERT_FALSE(message.inputs.empty());
        ASSERT_LE(message.inputs.size(), kMaxInputsPerMessage);
        EXPECT_EQ(message.seat, 1);
        EXPECT_EQ(message.senderTick, 99u);
        EXPECT_EQ(message.firstTick, next);
        ASSERT_EQ(copy.Add(1, message.firstTick, message.inputs), RUN_TAKEN);
        next += message.inputs.size();
    }
    EXPECT_EQ(copy, log.Head(end));
    // An end past what is held stops at what is held.
    EXPECT_EQ(log.Message(1, inputs.size() - 1, inputs.size() + 50, 0).inputs.size(), 1u);
    EXPECT_TRUE(log.Message(1, inputs.size(), inputs.size() + 50, 0).inputs.empty());
}

}  // namespace
