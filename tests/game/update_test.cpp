/*
 * Checks how Update carries a game forward in time. The tests set up dice, players or queued
 * events, move the clock by chosen milliseconds, then compare the queue, the cells, the log or the
 * random numbers drawn. The queue holds two sorts of entry: events with a due time, which wait for
 * the clock, and notifications with time 0, which last until the next update that advances it.
 * Several checks stop 1 ms short of a change and then take that last step.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

using UpdateTest = BoardTest;

// An update of 0 ms must not fire the ARRIVE already due at the clock's 500, nor drop the old
// LANDED notification. The held UP must not start a move either, so player 0 stays ready.
TEST_F(UpdateTest, ZeroElapsedChangesNothingAndDrawsNothing) {
    Die(1, 1, 0);
    g.players[0].command = UP;
    g.now = 500;
    g.events.push_back({ARRIVE, 500, 3, 3, 1, 0});
    g.events.push_back({LANDED, 0, 1, 1, 0, 0});
    const std::vector<Event> before = g.events;

    g.Seed(7);
    const int first = GameRandom(7).Next();
    EXPECT_EQ(CaptureLog([&] { g.Update(0); }), "");
    EXPECT_EQ(g.random.Next(), first);
    EXPECT_EQ(g.now, 500);
    EXPECT_EQ(g.events, before);
    EXPECT_EQ(g.players[1].x, 5);
    EXPECT_EQ(At(1, 1).state, OCCUPIED);
    EXPECT_TRUE(g.players[0].ready);
}

TEST_F(UpdateTest, DueEventsFireInQueueOrderAndTheRestWait) {
    // Both arrivals at 100 move player 0, so ending at (4, 4) and not (2, 2) shows that they fired
    // in queue order. Kind 99 between them must leave the queue without stopping the scan.
    g.events = {
        {ARRIVE, 100, 2, 2, 0, 0},
        {99, 100, 0, 0, 0, 0},
        {ARRIVE, 100, 4, 4, 0, 0},
        {ARRIVE, 101, 6, 6, 0, 0},
    };
    Step(100);
    EXPECT_EQ(g.players[0].x, 4);
    EXPECT_EQ(g.players[0].y, 4);
    EXPECT_EQ(g.events, (std::vector<Event>{{ARRIVE, 101, 6, 6, 0, 0}}));
}

TEST_F(UpdateTest, NotificationStaysUntilTheNextUpdateThatAdvancesTheClock) {
    Die(3, 3, 0);
    Place(0, 3, 4);
    g.players[0].command = UP;
    Step(16);
    g.players[0].command = NONE;
    const Event slideStart{SLIDE_START, 0, 3, 4, 0, UP};
    ASSERT_EQ(g.events.size(), 8u);
    EXPECT_EQ(g.events[2], slideStart);
    Step(0);
    EXPECT_EQ(g.events[2], slideStart);
    Step(1);
    for (const Event& e : g.events)
        EXPECT_NE(e.kind, SLIDE_START);
}

// The clock is a 32-bit count that runs on past the largest int: a move started
// just before it still takes its 300 ms.
TEST_F(UpdateTest, ClockRunsOnPastTheLargestInt) {
    // The roll is due at 2147483547 + 300 = 2147483847, 200 past the largest int, so the clock has
    // to cross the limit before the roll can end.
    g.now = 2147483647 - 100;
    Die(3, 3, 0);
    Place(0, 3, 3);
    Start(0, UP);
    Step(299);
    EXPECT_EQ(At(3, 2).state, ROLLING_IN);
    Step(1);
    EXPECT_EQ(At(3, 2).state, OCCUPIED);
    EXPECT_EQ(g.players[0].y, 2);
}

TEST_F(UpdateTest, FacingFollowsTheLastCommand) {
    // A player who is not ready still turns with the command, and NONE leaves the last direction
    // in place.
    g.players[0].ready = false;
    g.players[0].command = LEFT;
    Step(1);
    g.players[0].command = NONE;
    Step(1);
    EXPECT_EQ(g.players[0].facing, LEFT);
}

TEST_F(UpdateTest, SinkingDieGoesDownOverTenSeconds) {
    Die(3, 3, Showing(2));
    Die(4, 3, Showing(2));
    // The two dice showing 2 lie side by side and sink together. Height falls in step with time: 1
    // - 4000 / 10000 = 0.6, then 0.5 a second later, and at 10000 ms both cells are free.
    CaptureLog([&] { g.CheckMatch(3, 3, 0); });
    Step(4000);
    EXPECT_FLOAT_EQ(At(3, 3).height, 0.6f);
    Step(1000);
    EXPECT_FLOAT_EQ(At(4, 3).height, 0.5f);
    EXPECT_EQ(At(3, 3).state, SINKING);
    Step(5000);
    EXPECT_EQ(At(3, 3).state, FREE);
    EXPECT_EQ(At(4, 3).state, FREE);
}

struct DrawCase {
    const char* name;
    bool rises;
    bool boardFull;
    int draws;
};

class RandomDraws : public BoardTest, public testing::WithParamInterface<DrawCase> {};

// The expected number comes from a generator with the same seed, advanced by the draws the case
// allows. One draw too many or too few in Update shifts the sequence. On a full board the first
// draw still calls for a rise, but with no free cell the two further draws are not made.
TEST_P(RandomDraws, OnePerUpdateAndTwoMoreForARise) {
    const DrawCase& c = GetParam();
    if (c.boardFull)
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y)
                Die(x, y, 0);
    const unsigned seed = SeedWhoseFirstDrawRises(c.rises);
    GameRandom random(seed);
    for (int i = 0; i < c.draws; ++i)
        random.Next();
    const int next = random.Next();
    g.Seed(seed);
    CaptureLog([&] { g.Update(1); });
    EXPECT_EQ(g.random.Next(), next);
}

INSTANTIATE_TEST_SUITE_P(Update, RandomDraws,
                         testing::Values(DrawCase{"NoRise", false, false, 1},
                                         DrawCase{"Rise", true, false, 3},
                                         DrawCase{"RiseOnAFullBoard", true, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A rise picks the k-th free cell (x-major) and an orientation, from the two
// draws after the one that decided it.
TEST_F(UpdateTest, NewDieRisesOutOfARandomFreeCellOverThreeSeconds) {
    std::vector<CellPos> free;
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            if ((x + y) % 3 == 0)
                Die(x, y, 0);
            else
                free.push_back({x, y});
        }
    }
    const unsigned seed = SeedWhoseFirstDrawRises(true);
    GameRandom random(seed);
    random.Next();
    const CellPos r = free[static_cast<size_t>(random.Next()) % free.size()];
    const int orientation = random.Next() % 24;
    At(r.x, r.y).height = 1.0f;

    g.Seed(seed);
    CaptureLog([&] { g.Update(1); });
    EXPECT_EQ(At(r.x, r.y).state, RISING);
    EXPECT_FLOAT_EQ(At(r.x, r.y).height, 0.05f);
    const std::vector<Event> queued = {
        {RISE_START, 0, r.x, r.y, 0, 0},
        {RISE, 3001, r.x, r.y, orientation, 0},
        {CHANGE_STATE, 3001, r.x, r.y, OCCUPIED, orientation},
    };
    EXPECT_EQ(g.events, queued);

    // The die stays at 0.05 for the first second and climbs during the last two: with 1000 of
    // those 2000 ms left it stands at 0.5 * 0.95 + 0.05 = 0.525.
    Step(1000);
    EXPECT_FLOAT_EQ(At(r.x, r.y).height, 0.05f);
    Step(1000);
    EXPECT_FLOAT_EQ(At(r.x, r.y).height, 0.525f);
    Step(999);
    EXPECT_EQ(At(r.x, r.y).state, RISING);
    Step(1);
    EXPECT_EQ(At(r.x, r.y).state, OCCUPIED);
    EXPECT_EQ(At(r.x, r.y).orientation, orientation);
}

TEST_F(UpdateTest, LandedNotificationsFollowTheQueueInReverse) {
    Die(1, 1, 0);
    Die(5, 5, 0);
    Start(0, UP);
    Start(1, DOWN);
    Step(300);
    EXPECT_EQ(g.events, (std::vector<Event>{{LANDED, 0, 5, 6, 0, 0}, {LANDED, 0, 1, 0, 0, 0}}));
}

// The sink's events stand before the roll's in the queue; cancelling them must
// not make the scan skip or repeat any of the roll's events.
TEST_F(UpdateTest, RollOntoASinkingDieStopsTheSink) {
    Sinking(3, 2, Showing(5), 3000);
    Die(3, 3, 9);
    Die(2, 2, Showing(2));
    Place(0, 3, 3);
    Start(0, UP);
    ASSERT_EQ(g.rollTable[9][UP], Showing(2));
    EXPECT_EQ(g.events[4], (Event{CANCEL_SINK, 300, 3, 2, 0, UP}));

    EXPECT_EQ(Step(300), "Score: 4\nTotal score for player 0: 4\nGot smash event\n");
    // The roll lands at 300, the two dice showing 2 match, and both sink until 300 + 10000 =
    // 10300. Nothing of the old sink is left.
    const std::vector<Event> queue = {
        {SINK, 10300, 3, 2, 0, 0}, {CHANGE_STATE, 10300, 3, 2, FREE, 0},
        {SINK, 10300, 2, 2, 0, 0}, {CHANGE_STATE, 10300, 2, 2, FREE, 0},
        {LANDED, 0, 3, 2, 0, 0},
    };
    EXPECT_EQ(g.events, queue);
    EXPECT_EQ(At(3, 2).orientation, Showing(2));
    EXPECT_TRUE(g.players[0].ready);
}

class TakeRiseTest : public BoardTest {
protected:
    // A die rises at (3,2) with 2 s to go; player 0 rolls the die at (3,3) onto it.
    void SetUp() override {
        BoardTest::SetUp();
        Rising(3, 2, 21, 2000);
        Die(3, 3, 0);
        Place(0, 3, 3);
        // One millisecond of the rise passes before the roll starts, so 2000 - 1 - 300 = 1699 ms
        // are left when it lands.
        Step(1);
        Start(0, UP);
    }
};

TEST_F(TakeRiseTest, RisingDieMovesToTheCellTheRolledDieLeft) {
    EXPECT_EQ(Step(300),
              "caught a RISE event at 3,2\ncaught a CHANGE_STATE-OCCUPIED at 3,2\n"
              "Caught a CHANGE_STATE-FREE at 3,3\nGot smash event\n");
    EXPECT_EQ(At(3, 2).state, OCCUPIED);
    EXPECT_EQ(At(3, 2).orientation, 14);
    EXPECT_EQ(At(3, 3).state, RISING);
    EXPECT_FLOAT_EQ(At(3, 3).height, At(3, 2).height);
    EXPECT_FLOAT_EQ(At(3, 3).height, (1.0f - 1699 / 2000.0f) * 0.95f + 0.05f);
    EXPECT_EQ(g.players[0].y, 2);

    Step(1698);
    EXPECT_EQ(At(3, 3).state, RISING);
    Step(1);
    EXPECT_EQ(At(3, 3).state, OCCUPIED);
    EXPECT_EQ(At(3, 3).orientation, 21);
}

// One long update lets the rise end before the roll's events fire: the rolled
// die still comes to rest on top of it, and no cell is left rising for good.
TEST_F(TakeRiseTest, RiseThatEndedBeforeTheRollLeavesNoCellRising) {
    // The roll is due at 301 and the rise at 2000, so both fall due in this one update, and the
    // rise's events stand first in the queue.
    EXPECT_EQ(Step(2000), "Got smash event\n");
    EXPECT_EQ(At(3, 2).state, OCCUPIED);
    EXPECT_EQ(At(3, 2).orientation, 14);
    EXPECT_EQ(At(3, 3).state, FREE);
}

TEST_F(UpdateTest, FullBoardEndsTheGameOnce) {
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            Die(x, y, 0);
    Rising(6, 6, 4, 10);
    g.players[0].score = 3;
    g.players[1].score = 5;
    EXPECT_EQ(Step(10), "Game over!!\n   Player 1 final score: 3\n   Player 2 final score: 5\n");
    EXPECT_TRUE(g.gameOver);
    EXPECT_EQ(g.events, (std::vector<Event>{{GAME_OVER, 0, 0, 0, 0, 0}}));
    // The board is still full, but with gameOver set the end must not be announced again; this
    // update just clears the notification.
    EXPECT_EQ(Step(10), "");
    EXPECT_TRUE(g.events.empty());
}

}  // namespace
