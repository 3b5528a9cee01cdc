/*
 * Plays whole games with random commands and frame times and looks for states the rules must never
 * reach. Play drives a game from one seed, running Fault after each update, and returns the first
 * fault, the printed log and a text of the final state. The tests use these to show that games
 * stay valid, that a seed repeats its game exactly, and that the rules were really exercised.
 */
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

// A player who is not ready must have one of these queued with its index in a, or Fault reports
// that it can never move again. A new kind of event that makes a player ready has to be added
// here.
bool IsPlayerEvent(int kind) {
    return kind == WALK || kind == CARRY_SLIDE || kind == RIDE_ROLL || kind == CARRY_ROLL;
}

bool HasEvent(const Game& g, int kind, int x, int y) {
    for (const Event& e : g.events)
        if (e.kind == kind && e.x == x && e.y == y) return true;
    return false;
}

// What must hold after every update, whatever the commands and timings.
// Returns the first thing found wrong, or nothing.
std::string Fault(const Game& g) {
    // Holds the name of the item under test as a prefix for the message, and is emptied after each
    // item that passes.
    std::ostringstream out;
    const int n = g.boardSize;
    const auto onBoard = [n](int x, int y) { return x >= 0 && x < n && y >= 0 && y < n; };
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            const Cell& c = g.board[x][y];
            out << "cell " << x << "," << y << ": ";
            if (c.state < FREE || c.state > RISING) return out.str() + "bad state";
            if (c.orientation < 0 || c.orientation > 23) return out.str() + "bad orientation";
            if (c.height < 0.0f || c.height > 1.0f) return out.str() + "bad height";
            if (c.state == SINKING && !HasEvent(g, SINK, x, y)) return out.str() + "sinks for good";
            if (c.state == RISING && !HasEvent(g, RISE, x, y)) return out.str() + "rises for good";
            // Relies on the four moving states lying side by side in the enum, from SLIDING_OUT to
            // ROLLING_IN.
            if (c.state >= SLIDING_OUT && c.state <= ROLLING_IN && !HasEvent(g, CHANGE_STATE, x, y))
                return out.str() + "moves for good";
            out.str("");
        }
    }
    for (int i = 0; i < g.playerCount; ++i) {
        const Player& p = g.players[i];
        out << "player " << i << ": ";
        if (!onBoard(p.x, p.y)) return out.str() + "off the board";
        bool moving = false;
        for (const Event& e : g.events)
            moving |= IsPlayerEvent(e.kind) && e.a == i;
        if (!p.ready && !moving) return out.str() + "never ready again";
        out.str("");
    }
    for (const Event& e : g.events) {
        out << "event " << e.kind << " at " << e.x << "," << e.y << ": ";
        if (e.kind < ROLL || e.kind > LANDED) return out.str() + "bad kind";
        if (!onBoard(e.x, e.y)) return out.str() + "off the board";
        // Here b is an orientation only when the cell comes to rest; a change to FREE can carry a
        // direction in it.
        if (e.kind == CHANGE_STATE && e.a == OCCUPIED && (e.b < 0 || e.b > 23))
            return out.str() + "bad orientation";
        if (e.kind == RISE && (e.a < 0 || e.a > 23)) return out.str() + "bad orientation";
        out.str("");
    }
    return "";
}

std::string Snapshot(const Game& g) {
    std::ostringstream out;
    out << g.now << ' ' << g.gameOver << '\n';
    for (int x = 0; x < g.boardSize; ++x)
        for (int y = 0; y < g.boardSize; ++y) {
            const Cell& c = g.board[x][y];
            out << c.state << ' ' << c.orientation << ' ' << c.height << ' ' << c.chain << '\n';
        }
    for (int i = 0; i < g.playerCount; ++i) {
        const Player& p = g.players[i];
        out << p.x << ' ' << p.y << ' ' << p.score << ' ' << p.ready << ' ' << p.smashed << '\n';
    }
    for (const Event& e : g.events)
        out << e.kind << ' ' << e.due << ' ' << e.x << ' ' << e.y << ' ' << e.a << ' ' << e.b << '\n';
    return out.str();
}

struct Outcome {
    std::string fault;
    std::string log;
    std::string state;
};

// Plays one game with random commands and frame times: mostly short frames,
// some of no time at all and some long stalls. The board and the game's chance
// both come from the seed, so a run repeats exactly.
Outcome Play(unsigned seed, int playerCount, int updates) {
    std::mt19937 rng(seed);
    Game g(0, 7, playerCount);
    // The braces fix the order of the two draws, state before orientation, which the arguments of
    // a plain function call would not.
    for (int x = 0; x < g.boardSize; ++x)
        for (int y = 0; y < g.boardSize; ++y)
            g.board[x][y] = Cell{static_cast<int>(rng() % 2), static_cast<int>(rng() % 24), false, 0.0f, 0};
    // Seeding after construction makes the game's later draws independent of how many the
    // constructor took.
    g.Seed(seed);

    Outcome out;
    testing::internal::CaptureStdout();
    for (int i = 0; i < updates && out.fault.empty(); ++i) {
        for (int p = 0; p < g.playerCount; ++p)
            if (rng() % 4 == 0) g.players[p].command = static_cast<int>(rng() % 5);
        const unsigned kind = rng() % 20;
        // Of the 20 kinds, 0 and 1 give no time at all, 2 gives a stall of 300 to 1799 ms, long
        // enough to finish a 300 ms move within one update, and the rest give 1 to 40 ms.
        const unsigned elapsed = kind < 2 ? 0 : kind == 2 ? 300 + rng() % 1500 : 1 + rng() % 40;
        g.Update(elapsed);
        out.fault = Fault(g);
        if (!out.fault.empty()) out.fault = "update " + std::to_string(i) + ": " + out.fault;
    }
    // Let go of the keys and let every move finish.
    for (int p = 0; p < g.playerCount; ++p)
        g.players[p].command = NONE;
    g.Update(1000);
    for (int p = 0; p < g.playerCount && out.fault.empty(); ++p)
        if (!g.players[p].ready) out.fault = "player " + std::to_string(p) + " still moving";
    // A fault ends the loop instead of returning early, because the captured output must be
    // fetched before the next game can start a capture.
    out.log = testing::internal::GetCapturedStdout();
    out.state = Snapshot(g);
    return out;
}

TEST(RandomPlay, KeepsTheGameValid) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const Outcome o = Play(seed, seed % 2 ? 2 : 4, 3000);
        EXPECT_EQ(o.fault, "") << "seed " << seed;
    }
}

TEST(RandomPlay, RepeatsExactlyFromTheSameSeed) {
    const Outcome first = Play(77, 2, 3000);
    const Outcome second = Play(77, 2, 3000);
    EXPECT_EQ(first.log, second.log);
    EXPECT_EQ(first.state, second.state);
}

// Many short games, so that boards start fresh and fill up again; the log
// shows that the rules under test were reached.
TEST(RandomPlay, HundredThousandUpdatesWithoutAFault) {
    std::string log;
    // 50 games of 2000 updates make the hundred thousand.
    for (unsigned seed = 100; seed < 150; ++seed) {
        const Outcome o = Play(seed, seed % 3 == 0 ? 4 : 2, 2000);
        ASSERT_EQ(o.fault, "") << "seed " << seed;
        log += o.log;
    }
    // The search minds upper and lower case, so "Chainscore: " cannot stand in for "Score: ", nor
    // "unsmashing player" for "Smashing player".
    for (const char* line : {"Score: ", "Chainscore: ", "1's sunk!", "Smashing player", "unsmashing player",
                             "caught a RISE event"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

}  // namespace
