/*
 * Checks when a player may move and what a move does to the board, the queue and the players. A
 * table puts CanMove through pairs of neighbouring cells. The TryMove tests then start a move,
 * which marks the cells and queues its events at once, and step the clock to the moment those
 * events fall due, 300 ms later for a roll, a walk or a push.
 */
#include <vector>

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

struct Spot {
    int state;
    float height;
};

struct MoveCase {
    const char* name;
    Spot here;
    Spot next;
    int beyond;  // state of the cell after next
    bool smashed;
    bool allowed;
    int x = 3;  // the player's column; it faces RIGHT from row 3
};

class CanMoveTest : public BoardTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(CanMoveTest, Decides) {
    const MoveCase& c = GetParam();
    Place(0, c.x, 3);
    g.players[0].smashed = c.smashed;
    g.board[c.x][3] = Cell{c.here.state, 0, false, c.here.height, 0};
    // The guards skip cells off the board: from column 6 there is no next cell, and from column 5
    // there is none beyond it for a pushed die to slide into.
    if (c.x + 1 < n) g.board[c.x + 1][3] = Cell{c.next.state, 0, false, c.next.height, 0};
    if (c.x + 2 < n) g.board[c.x + 2][3].state = c.beyond;
    EXPECT_EQ(g.CanMove(0, RIGHT), c.allowed);
}

constexpr Spot kFree{FREE, 0.0f};
// A resting die has height 0 just like a free cell, so the rules must tell the two apart by state;
// height matters for sinking and rising dice.
constexpr Spot kDie{OCCUPIED, 0.0f};

// From the top of a resting die, a sinking neighbour at 0.6 blocks the way and one at 0.5 can be
// rolled onto. Between sinking or rising dice the gap counts: 0.7 to 0.4 is allowed, 0.9 to 0.3 is
// not. A player on a die sunk to 0.3 walks to the ground like one standing there, but cannot push.
// A smashed player under a resting die moves as if on the ground, so a second die behind the
// pushed one stops it.
const MoveCase kMoveCases[] = {
    {"TopTowardTheEdge", kDie, kFree, FREE, false, false, 6},
    {"TopRollsIntoAFreeCell", kDie, kFree, FREE, false, true},
    {"TopWalksOverToADie", kDie, kDie, FREE, false, true},
    {"TopTowardASlidingOutDie", kDie, {SLIDING_OUT, 0}, FREE, false, false},
    {"TopTowardASlidingInDie", kDie, {SLIDING_IN, 0}, FREE, false, false},
    {"TopTowardARollingOutDie", kDie, {ROLLING_OUT, 0}, FREE, false, false},
    {"TopTowardARollingInDie", kDie, {ROLLING_IN, 0}, FREE, false, false},
    {"TopTowardASinkingDieStillUp", kDie, {SINKING, 0.6f}, FREE, false, false},
    {"TopRollsOntoAHalfSunkDie", kDie, {SINKING, 0.5f}, FREE, false, true},
    {"TopWalksOverToARisenDie", kDie, {RISING, 0.6f}, FREE, false, true},
    {"TopRollsOntoALowRisingDie", kDie, {RISING, 0.4f}, FREE, false, true},
    {"SinkingToRisingWithinHalf", {SINKING, 0.7f}, {RISING, 0.4f}, FREE, false, true},
    {"SinkingToSinkingTooFarDown", {SINKING, 0.9f}, {SINKING, 0.3f}, FREE, false, false},
    {"SinkingDoesNotStepDownToTheGround", {SINKING, 0.7f}, kFree, FREE, false, false},
    {"SinkingWalksOverToADie", {SINKING, 0.7f}, kDie, FREE, false, true},
    {"LowSinkingToSinkingIgnoresSmashed", {SINKING, 0.2f}, {SINKING, 0.6f}, FREE, true, true},
    {"GroundWalks", kFree, kFree, FREE, false, true},
    {"GroundWalksOntoALowSinkingDie", kFree, {SINKING, 0.4f}, FREE, false, true},
    {"GroundPushes", kFree, kDie, FREE, false, true},
    {"GroundPushAgainstADie", kFree, kDie, OCCUPIED, false, false},
    {"GroundPushAgainstTheEdge", kFree, kDie, FREE, false, false, 5},
    {"GroundDoesNotPushAHighSinkingDie", kFree, {SINKING, 0.6f}, FREE, false, false},
    {"LowSinkingWalksToTheGround", {SINKING, 0.3f}, kFree, FREE, false, true},
    {"LowSinkingDoesNotPush", {SINKING, 0.3f}, kDie, FREE, false, false},
    {"SmashedWalksOutFromUnderADie", kDie, kFree, FREE, true, true},
    {"SmashedPushesFromUnderADie", kDie, kDie, FREE, true, true},
    {"SmashedPushAgainstADie", kDie, kDie, OCCUPIED, true, false},
    {"OnADieInMotion", {SLIDING_IN, 0}, kFree, FREE, false, false},
};

INSTANTIATE_TEST_SUITE_P(Moves, CanMoveTest, testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

using TryMoveTest = BoardTest;

TEST_F(TryMoveTest, RollTurnsTheDieAndCarriesThePlayerOver) {
    Die(3, 3, 0);
    Place(0, 3, 3);
    Start(0, UP);
    // Both cells change state before any time passes, and CanMove refuses a step toward a die in
    // either state, so no second move can claim them meanwhile.
    EXPECT_EQ(At(3, 3).state, ROLLING_OUT);
    EXPECT_EQ(At(3, 2).state, ROLLING_IN);
    EXPECT_FALSE(g.players[0].ready);
    // The comparison covers order as well as content: the landing cell is set to OCCUPIED with its
    // new orientation 14 ahead of the CHECK_MATCH that has to work on it.
    const std::vector<Event> queued = {
        {ARRIVE, 300, 3, 2, 0, 0},
        {RIDE_ROLL, 300, 3, 3, 0, UP},
        {ROLL, 300, 3, 3, 0, UP},
        {CHANGE_STATE, 300, 3, 3, FREE, UP},
        {CHANGE_STATE, 300, 3, 2, OCCUPIED, 14},
        {CHECK_MATCH, 300, 3, 2, 0, 14},
        {SMASH, 300, 3, 2, 1, 0},
    };
    EXPECT_EQ(g.events, queued);

    // At 299 ms nothing may have happened yet; the next millisecond reaches the due time and
    // completes the whole move.
    EXPECT_EQ(Step(299), "");
    EXPECT_EQ(At(3, 2).state, ROLLING_IN);
    EXPECT_EQ(Step(1), "Got smash event\n");
    EXPECT_EQ(At(3, 3).state, FREE);
    EXPECT_EQ(At(3, 2).state, OCCUPIED);
    EXPECT_EQ(At(3, 2).orientation, 14);
    EXPECT_EQ(g.players[0].x, 3);
    EXPECT_EQ(g.players[0].y, 2);
    EXPECT_TRUE(g.players[0].ready);
    // LANDED is still queued after the update that finished the roll, although its due time is 0.
    EXPECT_EQ(g.events, (std::vector<Event>{{LANDED, 0, 3, 2, 0, 0}}));
}

TEST_F(TryMoveTest, WalksOverToTheNextDieWithoutMovingEither) {
    Die(3, 3, 0);
    Die(3, 2, 7);
    Place(0, 3, 3);
    Start(0, UP);
    // No cell event and no check is queued, since neither die moves.
    EXPECT_EQ(g.events, (std::vector<Event>{{ARRIVE, 300, 3, 2, 0, 0}, {WALK, 300, 3, 3, 0, UP}}));
    EXPECT_EQ(Step(300), "");
    EXPECT_EQ(At(3, 3).state, OCCUPIED);
    EXPECT_EQ(At(3, 2).state, OCCUPIED);
    EXPECT_EQ(At(3, 2).orientation, 7);
    EXPECT_EQ(g.players[0].y, 2);
    EXPECT_TRUE(g.players[0].ready);
    EXPECT_TRUE(g.events.empty());
}

// Player 1 stands in the landing cell: the pushed die comes down on it, and it
// is freed again once that die has sunk.
TEST_F(TryMoveTest, PushSlidesTheDieOnAndSmashesWhoeverStandsThere) {
    // Orientations 4 and 5 both show two pips. A push does not turn the die, so at (3,2) it
    // matches the die at (2,2) and scores 2 x 2 = 4.
    Die(3, 3, 4);
    Die(2, 2, 5);
    Place(0, 3, 4);
    Place(1, 3, 2);
    Start(0, UP);
    EXPECT_EQ(At(3, 3).state, SLIDING_OUT);
    EXPECT_EQ(At(3, 2).state, SLIDING_IN);
    // A push queues CHECK_ONES where a roll queues CHECK_MATCH, because a pushed one sinks along
    // with the others and a rolled one stays up.
    const std::vector<Event> queued = {
        {WALK, 300, 3, 4, 0, UP},
        {ARRIVE, 300, 3, 3, 0, UP},
        {SLIDE_START, 0, 3, 4, 0, UP},
        {SLIDE, 300, 3, 3, 0, UP},
        {CHANGE_STATE, 300, 3, 3, FREE, UP},
        {CHANGE_STATE, 300, 3, 2, OCCUPIED, 4},
        {CHECK_ONES, 300, 3, 2, 0, 4},
        {SMASH, 300, 3, 2, 1, 0},
    };
    EXPECT_EQ(g.events, queued);

    EXPECT_EQ(Step(300), "Score: 4\nTotal score for player 0: 4\nGot smash event\nSmashing player 1\n");
    EXPECT_EQ(At(3, 2).orientation, 4);
    EXPECT_EQ(At(3, 2).state, SINKING);
    EXPECT_EQ(At(3, 3).state, FREE);
    EXPECT_EQ(g.players[0].y, 3);
    EXPECT_TRUE(g.players[1].smashed);
    for (const Event& e : g.events)
        EXPECT_NE(e.kind, LANDED);

    // The die needs 10000 ms to sink, so player 1 is still held after 9999 and freed by the last
    // one.
    EXPECT_EQ(Step(9999), "");
    EXPECT_TRUE(g.players[1].smashed);
    EXPECT_EQ(Step(1), "unsmashing player 1\n");
    EXPECT_FALSE(g.players[1].smashed);
}

// Player 1 stands on the die at (3,3) while player 0 moves it UP: rolls it from
// its top (row 3), or pushes it from the ground below (row 4).
class RideAlong : public BoardTest, public testing::WithParamInterface<int> {};

TEST_P(RideAlong, CarriesThePlayerOnTheDie) {
    Die(3, 3, 0);
    Place(0, 3, GetParam());
    Place(1, 3, 3);
    Start(0, UP);
    EXPECT_FALSE(g.players[1].ready);
    // The empty log also shows that no smash event was handled: the rider travels with the die and
    // is not caught under it.
    EXPECT_EQ(Step(300), "");
    EXPECT_EQ(g.players[1].y, 2);
    EXPECT_TRUE(g.players[1].ready);
    EXPECT_FALSE(g.players[1].smashed);
}

INSTANTIATE_TEST_SUITE_P(Moves, RideAlong, testing::Values(3, 4),
                         [](const auto& info) { return info.param == 3 ? "Roll" : "Push"; });

TEST_F(TryMoveTest, SmashedPlayerUnderADieWalksInsteadOfRolling) {
    Die(3, 3, 0);
    Place(0, 3, 3);
    g.players[0].smashed = true;
    Start(0, LEFT);
    // The die above stays where it is, so there is no ROLL and no CHANGE_STATE. Reaching the free
    // cell is what ends the smashed state.
    EXPECT_EQ(g.events, (std::vector<Event>{{WALK, 300, 3, 3, 0, LEFT}, {ARRIVE, 300, 2, 3, 0, LEFT}}));
    EXPECT_EQ(At(3, 3).state, OCCUPIED);
    Step(300);
    EXPECT_EQ(g.players[0].x, 2);
    EXPECT_FALSE(g.players[0].smashed);
}

TEST_F(TryMoveTest, WalksBetweenSinkingAndRisingDice) {
    g.board[3][3] = Cell{SINKING, 0, false, 0.7f, 0};
    g.board[4][3] = Cell{RISING, 0, false, 0.4f, 0};
    Place(0, 3, 3);
    Start(0, RIGHT);
    EXPECT_EQ(g.events, (std::vector<Event>{{WALK, 300, 3, 3, 0, RIGHT}, {ARRIVE, 300, 4, 3, 0, RIGHT}}));
    EXPECT_EQ(At(3, 3).state, SINKING);
    EXPECT_EQ(At(4, 3).state, RISING);
}

TEST_F(TryMoveTest, DoesNothingWithoutACommandOrWhileMoving) {
    Die(3, 3, 0);
    Place(0, 3, 3);
    Start(0, NONE);
    // The first call was refused for its command while the player was ready; this one has a valid
    // command and is refused for the player alone.
    g.players[0].ready = false;
    Start(0, UP);
    EXPECT_TRUE(g.events.empty());
    EXPECT_EQ(At(3, 3).state, OCCUPIED);
    EXPECT_EQ(At(3, 2).state, FREE);
}

}  // namespace
