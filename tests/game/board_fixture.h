// A board built through the public fields, so that each test lays out exactly
// the dice, players and pending events it is about.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/constants.h"
#include "game/game.h"

inline bool operator==(const Event& l, const Event& r) {
    return l.kind == r.kind && l.due == r.due && l.x == r.x && l.y == r.y && l.a == r.a && l.b == r.b;
}

inline void PrintTo(const Event& e, std::ostream* os) {
    *os << "{kind " << e.kind << ", due " << e.due << ", (" << e.x << "," << e.y << "), a " << e.a << ", b "
        << e.b << "}";
}

// The first orientation showing `top` pips.
inline int Showing(int top) {
    return (top - 1) * 4;
}

// A seed whose first draw does (or does not) make a die rise.
inline unsigned SeedWhoseFirstDrawRises(bool rises) {
    for (unsigned seed = 1;; ++seed) {
        GameRandom random(seed);
        if ((random.Next() % 100 == 6) == rises) return seed;
    }
}

inline std::string CaptureLog(const std::function<void()>& run) {
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

class BoardTest : public testing::Test {
protected:
    static constexpr int n = 7;
    Game g{0, n, 2};

    // Every cell FREE, player 0 at (1, 1) and player 1 at (5, 5) at ground level.
    void SetUp() override {
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y)
                g.board[x][y] = Cell{FREE, 0, false, 0.0f, 0};
        Place(0, 1, 1);
        Place(1, 5, 5);
    }

    Cell& At(int x, int y) { return g.board[x][y]; }

    void Die(int x, int y, int orientation) { g.board[x][y] = Cell{OCCUPIED, orientation, false, 0.0f, 0}; }

    void Place(int player, int x, int y) {
        g.players[player].x = x;
        g.players[player].y = y;
    }

    // A die that started sinking earlier, credited to `player`, with `left` ms to go.
    void Sinking(int x, int y, int orientation, int left, int player = 0, int chain = 0) {
        g.board[x][y] = Cell{SINKING, orientation, false, SinkingHeight(left), chain};
        g.events.push_back({SINK, g.now + left, x, y, 0, player});
        g.events.push_back({CHANGE_STATE, g.now + left, x, y, FREE, 0});
    }

    // A die rising out of the ground with `left` ms to go.
    void Rising(int x, int y, int orientation, int left) {
        g.board[x][y] = Cell{RISING, 0, false, kRiseStartHeight, 0};
        g.events.push_back({RISE, g.now + left, x, y, orientation, 0});
        g.events.push_back({CHANGE_STATE, g.now + left, x, y, OCCUPIED, orientation});
    }

    // Starts one move the way the update does, then lets go of the key.
    void Start(int player, int direction) {
        g.players[player].command = direction;
        g.TryMove(player);
        g.players[player].command = NONE;
    }

    // One update with no rise; returns what it logged.
    std::string Step(unsigned ms) {
        static const unsigned calm = SeedWhoseFirstDrawRises(false);
        g.Seed(calm);
        return CaptureLog([&] { g.Update(ms); });
    }
};
