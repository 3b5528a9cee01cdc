// An idle turn of ten seconds, as after the window was dragged or the machine
// stalled: the update fires everything that fell due in that time, in queue
// order, and leaves nothing in motion but what the turn itself started.
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/board_fixture.h"

namespace {

constexpr unsigned kTurn = 10000;

using LongTurnTest = BoardTest;

TEST_F(LongTurnTest, BusyBoardSettlesInOneTurn) {
    Sinking(1, 0, Showing(5), 4000, 1);  // player 0 rolls onto it, less than half up
    Die(1, 1, Showing(3) + 1);
    Die(2, 0, Showing(2));
    ASSERT_EQ(Top(g.rollTable[Showing(3) + 1][UP]), 2) << "the rolled die must show two";
    Start(0, UP);
    Die(5, 4, Showing(4));  // player 1 pushes it from (5,5)
    Start(1, UP);
    Sinking(3, 3, Showing(2), 9000, 1);
    Rising(6, 0, 7, 2500);
    Sinking(0, 6, Showing(6), kTurn);
    Sinking(6, 6, Showing(6), kTurn + 1);

    // The sink under the rolled die ends first, as it was queued first; then
    // the roll lands and its match starts a new sink; then the push ends.
    EXPECT_EQ(Step(kTurn), "Score: 4\nTotal score for player 0: 4\nGot smash event\nGot smash event\n");

    const int rolled = g.rollTable[Showing(3) + 1][UP];
    const struct {
        int x, y, state, orientation;
        float height;
    } cells[] = {
        {1, 0, SINKING, rolled, 1.0f},       {2, 0, SINKING, Showing(2), 1.0f}, {1, 1, FREE, -1, -1.0f},
        {5, 3, OCCUPIED, Showing(4), -1.0f}, {5, 4, FREE, -1, -1.0f},           {3, 3, FREE, -1, -1.0f},
        {6, 0, OCCUPIED, 7, -1.0f},          {0, 6, FREE, -1, -1.0f},           {6, 6, SINKING, -1, 0.0001f},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << c.x << "," << c.y);
        EXPECT_EQ(At(c.x, c.y).state, c.state);
        if (c.orientation >= 0) {
            EXPECT_EQ(At(c.x, c.y).orientation, c.orientation);
        }
        if (c.height >= 0.0f) {
            EXPECT_FLOAT_EQ(At(c.x, c.y).height, c.height);
        }
    }
    EXPECT_EQ(g.players[0].x, 1);
    EXPECT_EQ(g.players[0].y, 0);
    EXPECT_EQ(g.players[1].x, 5);
    EXPECT_EQ(g.players[1].y, 4);
    EXPECT_TRUE(g.players[0].ready && g.players[1].ready);
    EXPECT_EQ(g.players[0].score, 4);

    const int sinkEnds = g.now + kSinkMs;
    const std::vector<Event> queue = {
        {SINK, g.now + 1, 6, 6, 0, 0}, {CHANGE_STATE, g.now + 1, 6, 6, FREE, 0},
        {SINK, sinkEnds, 1, 0, 0, 0},  {CHANGE_STATE, sinkEnds, 1, 0, FREE, 0},
        {SINK, sinkEnds, 2, 0, 0, 0},  {CHANGE_STATE, sinkEnds, 2, 0, FREE, 0},
        {LANDED, 0, 1, 0, 0, 0},
    };
    EXPECT_EQ(g.events, queue);
}

// What must hold after a ten-second turn with no key held: only notifications
// and the sinks and rises started by that turn are left. Returns the first
// thing found wrong, or nothing.
std::string Unsettled(const Game& g) {
    const auto startedNow = [&g](const Event& e, unsigned length) {
        return static_cast<unsigned>(e.due) - static_cast<unsigned>(g.now) == length;
    };
    std::ostringstream out;
    for (const Event& e : g.events) {
        const bool sink =
            (e.kind == SINK || (e.kind == CHANGE_STATE && e.a == FREE)) && startedNow(e, kSinkMs);
        const bool rise =
            (e.kind == RISE || (e.kind == CHANGE_STATE && e.a == OCCUPIED)) && startedNow(e, kRiseMs);
        if (e.due != 0 && !sink && !rise) {
            out << "event " << e.kind << " at " << e.x << "," << e.y << " still due at " << e.due;
            return out.str();
        }
    }
    const auto pending = [&g](int kind, int x, int y) {
        for (const Event& e : g.events)
            if (e.kind == kind && e.x == x && e.y == y) return true;
        return false;
    };
    for (int x = 0; x < g.boardSize; ++x) {
        for (int y = 0; y < g.boardSize; ++y) {
            const Cell& c = g.board[x][y];
            if (c.state != FREE && c.state != OCCUPIED && c.state != SINKING && c.state != RISING)
                out << "in motion";
            if (c.state == SINKING && !pending(SINK, x, y)) out << "sinks for good";
            if (c.state == RISING && !pending(RISE, x, y)) out << "rises for good";
            if (c.orientation < 0 || c.orientation > 23) out << "bad orientation";
            if (c.height < 0.0f || c.height > 1.0f) out << "bad height";
            if (!out.str().empty())
                return "cell " + std::to_string(x) + "," + std::to_string(y) + ": " + out.str();
        }
    }
    for (int i = 0; i < g.playerCount; ++i) {
        const Player& p = g.players[i];
        if (!p.ready || p.x < 0 || p.y < 0 || p.x >= g.boardSize || p.y >= g.boardSize)
            return "player " + std::to_string(i) + " not at rest on the board";
    }
    return "";
}

// Random games, each stopped at a random moment by a ten-second turn.
TEST(LongTurn, RandomGamesSettleInOneTurn) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 rng(seed);
        Game g(0, 7, 2);
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 7; ++y)
                g.board[x][y] =
                    Cell{static_cast<int>(rng() % 2), static_cast<int>(rng() % 24), false, 0.0f, 0};
        g.Seed(seed);
        testing::internal::CaptureStdout();
        for (unsigned turn = rng() % 600; turn > 0; --turn) {
            for (int p = 0; p < g.playerCount; ++p)
                if (rng() % 4 == 0) g.players[p].command = static_cast<int>(rng() % 5);
            g.Update(1 + rng() % 40);
        }
        for (int p = 0; p < g.playerCount; ++p)
            g.players[p].command = NONE;
        const int scores[2] = {g.players[0].score, g.players[1].score};
        g.Update(kTurn);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(Unsettled(g), "");
        EXPECT_GE(g.players[0].score, scores[0]);
        EXPECT_GE(g.players[1].score, scores[1]);
    }
}

}  // namespace
