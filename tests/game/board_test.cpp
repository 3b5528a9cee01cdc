/*
 * Checks what the Game constructor alone leaves behind; no test here advances a game. The first
 * tests look at the players' start cells and at the board, once within the ranges a random draw
 * can give and once against a replay of the same draws. A parameterised test then covers sizes and
 * player counts at or beyond the limits. The last tests hold the roll table against a model of a
 * die's six faces, and then against properties that need no model.
 */
#include <ctime>
#include <set>

#include <gtest/gtest.h>

#include "game/game.h"

namespace {

// Several tests share these checks, so the trace names the player in a failure that would
// otherwise point only at the helper.
void ExpectStartsOnDie(const Game& g, int player, int x, int y) {
    SCOPED_TRACE(testing::Message() << "player " << player);
    EXPECT_EQ(g.players[player].x, x);
    EXPECT_EQ(g.players[player].y, y);
    EXPECT_EQ(g.board[x][y].state, OCCUPIED);
}

TEST(Construction, StartsTwoPlayersOnDiceOfARandomBoard) {
    Game g(42, 7, 2);
    EXPECT_EQ(g.reserved, 42);
    EXPECT_EQ(g.boardSize, 7);
    EXPECT_EQ(g.playerCount, 2);
    EXPECT_EQ(g.now, 0);
    EXPECT_FALSE(g.gameOver);
    EXPECT_TRUE(g.events.empty());
    EXPECT_TRUE(g.cellList.empty());
    ExpectStartsOnDie(g, 0, 1, 1);
    ExpectStartsOnDie(g, 1, 5, 5);
    for (int i = 0; i < 2; ++i) {
        const Player& p = g.players[i];
        EXPECT_EQ(p.score, 0);
        EXPECT_TRUE(p.ready);
        EXPECT_EQ(p.command, NONE);
        EXPECT_EQ(p.facing, UP);
        EXPECT_FALSE(p.smashed);
    }
    // The draw differs from run to run, so only what holds for every seed is checked, such as an
    // orientation from 0 to 23.
    for (int x = 0; x < 7; ++x) {
        for (int y = 0; y < 7; ++y) {
            const Cell& c = g.board[x][y];
            EXPECT_TRUE(c.state == FREE || c.state == OCCUPIED);
            EXPECT_GE(c.orientation, 0);
            EXPECT_LT(c.orientation, 24);
            EXPECT_FALSE(c.visited);
            EXPECT_EQ(c.height, 0.0f);
            EXPECT_EQ(c.chain, 0);
        }
    }
}

TEST(Construction, PlacesFourPlayersNearTheCornersAndTheRestAtTheOrigin) {
    Game g(0, 7, 5);
    ExpectStartsOnDie(g, 0, 1, 1);
    ExpectStartsOnDie(g, 1, 5, 5);
    ExpectStartsOnDie(g, 2, 1, 5);
    ExpectStartsOnDie(g, 3, 5, 1);
    EXPECT_EQ(g.players[4].x, 0);
    EXPECT_EQ(g.players[4].y, 0);
}

// The constructor seeds with the time in seconds, so a board built within one
// second is drawn again from that second: state, then orientation, x-major.
TEST(Construction, DrawsTheBoardFromTheTimeCellByCell) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const time_t before = time(nullptr);
        Game g(0, 7, 2);
        // Equal readings before and after the constructor prove that it saw the same second;
        // otherwise its seed is uncertain and the attempt is dropped.
        if (time(nullptr) != before) continue;
        srand(static_cast<unsigned>(before));
        for (int x = 0; x < 7; ++x) {
            for (int y = 0; y < 7; ++y) {
                // Both draws are taken for every cell, even a start cell whose state is then
                // overridden. Skipping one there would shift all later draws.
                const int state = rand() % 2 == 1 ? FREE : OCCUPIED;
                const int orientation = rand() % 24;
                const bool start = (x == 1 && y == 1) || (x == 5 && y == 5);
                EXPECT_EQ(g.board[x][y].state, start ? OCCUPIED : state) << x << "," << y;
                EXPECT_EQ(g.board[x][y].orientation, orientation) << x << "," << y;
            }
        }
        return;
    }
    // Reached only when no attempt compared a board, so the test cannot pass without checking
    // anything.
    FAIL() << "the clock's second changed during every attempt";
}

// The first two values go to the constructor, the last two are what the game must hold: {-3, -1,
// 3, 0} asks for a negative board and gets size 3 with no players.
struct SizeCase {
    int boardSize;
    int playerCount;
    int expectedSize;
    int expectedPlayers;
};

class SmallSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(SmallSizes, AreRaisedSoEveryPlayerStandsOnTheBoard) {
    const SizeCase c = GetParam();
    Game g(0, c.boardSize, c.playerCount);
    EXPECT_EQ(g.boardSize, c.expectedSize);
    EXPECT_EQ(g.playerCount, c.expectedPlayers);
    for (int i = 0; i < g.playerCount; ++i) {
        const Player& p = g.players[i];
        // An assertion rather than an expectation, because the next line indexes the board with
        // these coordinates.
        ASSERT_TRUE(p.x >= 0 && p.x < g.boardSize && p.y >= 0 && p.y < g.boardSize);
        EXPECT_EQ(g.board[p.x][p.y].state, OCCUPIED);
    }
}

INSTANTIATE_TEST_SUITE_P(Construction, SmallSizes,
                         testing::Values(SizeCase{2, 2, 3, 2}, SizeCase{0, 4, 3, 4}, SizeCase{-3, -1, 3, 0},
                                         SizeCase{3, 4, 3, 4}, SizeCase{8, 0, 8, 0}));

// Faces of each orientation: top, then the sides facing UP, DOWN, LEFT, RIGHT, then bottom.
struct Faces {
    int top, up, down, left, right, bottom;
    bool operator==(const Faces&) const = default;
};

// Each row is distinct, so matching all six faces pins down a single orientation. Rolling row 0 UP
// gives {4, 1, 6, 5, 2, 3}, which is row 14.
constexpr Faces kFaces[24] = {
    {1, 3, 4, 5, 2, 6}, {1, 5, 2, 4, 3, 6}, {1, 4, 3, 2, 5, 6}, {1, 2, 5, 3, 4, 6}, {2, 3, 4, 1, 6, 5},
    {2, 1, 6, 4, 3, 5}, {2, 4, 3, 6, 1, 5}, {2, 6, 1, 3, 4, 5}, {3, 6, 1, 5, 2, 4}, {3, 5, 2, 1, 6, 4},
    {3, 1, 6, 2, 5, 4}, {3, 2, 5, 6, 1, 4}, {4, 6, 1, 2, 5, 3}, {4, 2, 5, 1, 6, 3}, {4, 1, 6, 5, 2, 3},
    {4, 5, 2, 6, 1, 3}, {5, 3, 4, 6, 1, 2}, {5, 6, 1, 4, 3, 2}, {5, 4, 3, 1, 6, 2}, {5, 1, 6, 3, 4, 2},
    {6, 3, 4, 2, 5, 1}, {6, 2, 5, 4, 3, 1}, {6, 4, 3, 5, 2, 1}, {6, 5, 2, 3, 4, 1},
};

// A die tips over its bottom edge on the side it rolls to: the opposite side
// comes up, the old top faces the way it rolled, the two other sides stay.
Faces Rolled(const Faces& f, int direction) {
    switch (direction) {
        case UP:
            return {f.down, f.top, f.bottom, f.left, f.right, f.up};
        case DOWN:
            return {f.up, f.bottom, f.top, f.left, f.right, f.down};
        case LEFT:
            return {f.right, f.up, f.down, f.top, f.bottom, f.left};
        default:
            return {f.left, f.up, f.down, f.bottom, f.top, f.right};
    }
}

TEST(RollTable, TurnsTheFacesOfEveryOrientationLikeARollingDie) {
    Game g(0, 7, 2);
    for (int o = 0; o < 24; ++o)
        for (int d = UP; d <= RIGHT; ++d)
            EXPECT_EQ(kFaces[g.rollTable[o][d]], Rolled(kFaces[o], d))
                << "orientation " << o << " rolled " << d;
}

TEST(RollTable, RollsBackAndRoundToWhereItStarted) {
    Game g(0, 7, 2);
    // Indexed by direction, so it relies on UP, DOWN, LEFT and RIGHT being 0 to 3 in that order.
    const int back[4] = {DOWN, UP, RIGHT, LEFT};
    for (int d = UP; d <= RIGHT; ++d) {
        std::set<int> column;
        for (int o = 0; o < 24; ++o) {
            const int rolled = g.rollTable[o][d];
            column.insert(rolled);
            EXPECT_EQ(g.rollTable[rolled][back[d]], o) << o << " rolled " << d << " and back";
            // Four rolls one way are a full turn: going UP from 0 passes through 14, 22 and 8
            // before returning to 0.
            int around = o;
            for (int i = 0; i < 4; ++i)
                around = g.rollTable[around][d];
            EXPECT_EQ(around, o) << o << " rolled four times " << d;
        }
        // 24 different results mean that no two orientations roll into the same one.
        EXPECT_EQ(column.size(), 24u) << "column " << d;
    }
}

}  // namespace
