/*
 * Checks which dice start sinking once a die has landed at (3,3), and what that scores. Each table
 * row lays out the other dice, runs CheckMatch or CheckOnes once for player 1, then compares the
 * printed log, the score, the cell states and the credit in the queued SINK events. Two separate
 * tests fix the order in which a group is collected and the result of a fill started off the
 * board.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

constexpr int kMover = 1;       // dice sinking before the move are credited to player 0
constexpr int kUntracked = -1;  // a sinking die whose SINK event is gone

struct Piece {
    int x, y, top;
    int state = OCCUPIED;  // SINKING dice get the events of a sink with 6 s to go
    int chain = 0;
};

struct MatchCase {
    const char* name;
    std::vector<Piece> pieces;
    int landingTop;  // the die that lands at (3,3)
    bool pushed;     // CheckOnes after a push, else CheckMatch after a roll
    std::string log;
    int gain;
    // The landing die has to be listed here too when it is to sink; left out, it is checked to be
    // still OCCUPIED.
    std::vector<CellPos> credited;  // sinking for the mover afterwards
    int landingChain = 0;
};

class MatchTest : public BoardTest, public testing::WithParamInterface<MatchCase> {
protected:
    // Takes the first SINK event in queue order, so a die drawn into a chain passes only if no
    // older event credited to player 0 stands in front. The pointer goes into g.events and holds
    // until that queue changes.
    const Event* FirstSink(int x, int y) {
        for (const Event& e : g.events)
            if (e.kind == SINK && e.x == x && e.y == y) return &e;
        return nullptr;
    }
};

TEST_P(MatchTest, SinksAndScores) {
    const MatchCase& c = GetParam();
    for (const Piece& p : c.pieces) {
        // These dice lie 3 orientations past the one the landing die gets for the same top, so a
        // match has to go by the top face and not by the whole orientation.
        const int orientation = Showing(p.top) + 3;
        // Only a SINKING piece goes through the fixture's helper; a kUntracked one is written
        // straight into its cell and so ends up SINKING with no event.
        if (p.state == SINKING)
            Sinking(p.x, p.y, orientation, 6000, 0, p.chain);
        else
            g.board[p.x][p.y] =
                Cell{p.state == kUntracked ? SINKING : p.state, orientation, false, 0.4f, p.chain};
    }
    Die(3, 3, Showing(c.landingTop));

    const std::string log = CaptureLog([&] {
        if (c.pushed)
            g.CheckOnes(3, 3, kMover);
        else
            g.CheckMatch(3, 3, kMover);
    });

    EXPECT_EQ(log, c.log);
    EXPECT_EQ(g.players[kMover].score, c.gain);
    bool landingSank = false;
    for (const CellPos pos : c.credited) {
        SCOPED_TRACE(testing::Message() << "credited " << pos.x << "," << pos.y);
        EXPECT_EQ(At(pos.x, pos.y).state, SINKING);
        const Event* sink = FirstSink(pos.x, pos.y);
        // A missing event ends the test here, before the pointer is read.
        ASSERT_NE(sink, nullptr);
        EXPECT_EQ(sink->b, kMover);
        landingSank |= pos.x == 3 && pos.y == 3;
    }
    EXPECT_EQ(At(3, 3).state, landingSank ? SINKING : OCCUPIED);
    EXPECT_EQ(At(3, 3).chain, c.landingChain);
    for (const Piece& p : c.pieces) {
        bool credited = false;
        for (const CellPos pos : c.credited)
            credited |= pos.x == p.x && pos.y == p.y;
        if (p.state == OCCUPIED && !credited) {
            EXPECT_EQ(At(p.x, p.y).state, OCCUPIED) << "resting die " << p.x << "," << p.y;
        }
    }
}

// The sinking 4 beside (3,3) is what lets the ones sink. The one at (4,4) is still ROLLING_IN and
// is not counted, so a push sinks the three resting ones and itself, 4 in all, and a roll just the
// 3.
const std::vector<Piece> kOnes = {{2, 3, 4, SINKING}, {0, 0, 1}, {6, 6, 1}, {5, 1, 1}, {4, 4, 1, ROLLING_IN}};

// A group needs as many dice as its top shows: five sixes stay up, six score 6 x 6 = 36. Joining
// sinking dice multiplies by the new chain value plus 1, so three threes at chain 1 give 3 x 3 x 2
// = 18. When resting and sinking threes both join, the landing die counts in each part: 2 x 3 = 6
// plus 2 x 3 x 2 = 12.
const MatchCase kMatchCases[] = {
    {"TwoRestingTwos", {{2, 3, 2}}, 2, false, "Score: 4\nTotal score for player 1: 4\n", 4, {{3, 3}, {2, 3}}},
    {"TwoBesideAThree", {{2, 3, 3}}, 2, false, "", 0, {}},
    {"SixWithFourSixes", {{2, 3, 6}, {1, 3, 6}, {4, 3, 6}, {5, 3, 6}}, 6, false, "", 0, {}},
    {"SixWithFiveSixes",
     {{2, 3, 6}, {1, 3, 6}, {4, 3, 6}, {5, 3, 6}, {3, 2, 6}},
     6,
     false,
     "Score: 36\nTotal score for player 1: 36\n",
     36,
     {{3, 3}, {2, 3}, {1, 3}, {4, 3}, {5, 3}, {3, 2}}},
    {"ChainOntoTwoSinkingThrees",
     {{2, 3, 3, SINKING}, {4, 3, 3, SINKING}},
     3,
     false,
     "Chain value at 2, 3 is now 1\nBoosting the chain value at 3,3\n"
     "Chain value at 4, 3 is now 1\nChainscore: 18 (muliplier: 2)\n"
     "Total score for player 1: 18\n",
     18,
     {{3, 3}, {2, 3}, {4, 3}},
     1},
    {"RestingAndSinkingScoreEachTheirPart",
     {{2, 3, 3}, {4, 3, 3, SINKING}},
     3,
     false,
     "Chain value at 4, 3 is now 1\nBoosting the chain value at 3,3\nScore: 6\n"
     "Chainscore: 12 (muliplier: 2)\nTotal score for player 1: 18\n",
     18,
     {{3, 3}, {2, 3}, {4, 3}},
     1},
    {"RepeatedChainMultipliesMore",
     {{2, 3, 3, SINKING, 1}, {4, 3, 3, SINKING, 1}},
     3,
     false,
     "Chain value at 2, 3 is now 2\nBoosting the chain value at 3,3\n"
     "Chain value at 4, 3 is now 2\nChainscore: 27 (muliplier: 3)\n"
     "Total score for player 1: 27\n",
     27,
     {{3, 3}, {2, 3}, {4, 3}},
     2},
    {"LandingInheritsTheHighestChain",
     {{2, 3, 3, SINKING, 0}, {4, 3, 3, SINKING, 1}},
     3,
     false,
     "Chain value at 2, 3 is now 1\nBoosting the chain value at 3,3\n"
     "Chain value at 4, 3 is now 2\nBoosting the chain value at 3,3\n"
     "Chainscore: 27 (muliplier: 3)\nTotal score for player 1: 27\n",
     27,
     {{3, 3}, {2, 3}, {4, 3}},
     2},
    {"RestingDieBeyondASinkingOneStaysOut",
     {{2, 3, 2, SINKING}, {1, 3, 2}},
     2,
     false,
     "Chain value at 2, 3 is now 1\nBoosting the chain value at 3,3\n"
     "Chainscore: 8 (muliplier: 2)\nTotal score for player 1: 8\n",
     8,
     {{3, 3}, {2, 3}},
     1},
    {"SinkingDieWithoutItsEventAddsNothing", {{2, 3, 2, kUntracked}}, 2, false, "", 0, {{3, 3}}},
    {"NegativeChainIsReported",
     {{2, 3, 2, SINKING, -1}},
     2,
     false,
     "something is wrong!\nChain value at 2, 3 is now 0\n"
     "Chainscore: 4 (muliplier: 1)\nTotal score for player 1: 4\n",
     4,
     {{3, 3}, {2, 3}}},
    {"DiceInMotionOrRisingNeverJoin",
     {{2, 3, 2, RISING}, {4, 3, 2, ROLLING_IN}, {3, 2, 2, SLIDING_IN}, {3, 4, 2, ROLLING_OUT}},
     2,
     false,
     "",
     0,
     {}},
    {"PushedOneSinksEveryRestingOne",
     kOnes,
     1,
     true,
     "4 1's sunk! Total score for player 1 is 4\n",
     4,
     {{0, 0}, {3, 3}, {5, 1}, {6, 6}}},
    {"RolledOneSinksTheOthersAndStays",
     kOnes,
     1,
     false,
     "3 1's sunk! Total score for player 1 is 3\n",
     3,
     {{0, 0}, {5, 1}, {6, 6}}},
    {"OneWithoutASinkingNeighbour", {{2, 2, 4, SINKING}, {0, 0, 1}, {2, 3, 1}}, 1, true, "", 0, {}},
    {"PushedTwoMatchesLikeARoll",
     {{2, 3, 2}},
     2,
     true,
     "Score: 4\nTotal score for player 1: 4\n",
     4,
     {{3, 3}, {2, 3}}},
};

INSTANTIATE_TEST_SUITE_P(Rules, MatchTest, testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The group is collected depth first, each die before the dice reached from it;
// the dice then sink in that order, due ten seconds on.
TEST_F(BoardTest, GroupIsCollectedDepthFirstAndSinksInThatOrder) {
    g.now = 1000;
    Die(3, 3, Showing(3));
    for (const CellPos pos : {CellPos{2, 3}, CellPos{2, 2}, CellPos{1, 3}, CellPos{4, 3}})
        Die(pos.x, pos.y, Showing(3) + 1);
    CaptureLog([&] { g.CheckMatch(3, 3, 0); });

    // From (3,3) the left neighbour comes first and brings its own left and upper neighbours
    // before the right one, (4,3), gets its turn. The landing die is not in cellList, yet its
    // events head the queue.
    const std::vector<CellPos> order = {{2, 3}, {1, 3}, {2, 2}, {4, 3}};
    ASSERT_EQ(g.cellList.size(), order.size());
    std::vector<Event> sinks = {{SINK, 11000, 3, 3, 0, 0}, {CHANGE_STATE, 11000, 3, 3, FREE, 0}};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(g.cellList[i].x, order[i].x) << i;
        EXPECT_EQ(g.cellList[i].y, order[i].y) << i;
        sinks.push_back({SINK, 11000, order[i].x, order[i].y, 0, 0});
        sinks.push_back({CHANGE_STATE, 11000, order[i].x, order[i].y, FREE, 0});
    }
    EXPECT_EQ(g.events, sinks);
    // Four collected threes and the landing one: 5 x 3 = 15.
    EXPECT_EQ(g.players[0].score, 15);
}

TEST_F(BoardTest, FloodFillOffTheBoardCollectsNothing) {
    Die(0, 0, 0);
    g.FloodFill(-1, 0, OCCUPIED);
    g.FloodFill(0, n, OCCUPIED);
    EXPECT_TRUE(g.cellList.empty());
}

}  // namespace
