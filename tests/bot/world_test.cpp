// The computer player's copy of the rules must agree with the game's: in long
// random games, every move it allows is one the game allows, and every move
// it plays out scores what the game scores when the move lands.
#include "bot/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

namespace {

// Every update 10 ms: moves, sinks and rises all fall due exactly at an update,
// so that a landing meets the board the copy expects at its time.
constexpr unsigned kStepMs = 10;
constexpr int kUpdates = 600000;

// A fresh board of random dice around the two players' start dice.
void Scramble(Game& g, std::mt19937& random) {
    for (int x = 0; x < g.boardSize; ++x)
        for (int y = 0; y < g.boardSize; ++y)
            g.board[x][y] =
                Cell{random() % 2 ? FREE : OCCUPIED, static_cast<int>(random() % 24), false, 0.0f, 0};
    g.events.clear();
    g.now = 0;
    g.gameOver = false;
    for (int i = 0; i < g.playerCount; ++i) {
        const int at = i == 0 ? 1 : g.boardSize - 2;
        g.players[i] = Player{at, at, 0, 0, true, NONE, UP, false};
        g.board[at][at].state = OCCUPIED;
    }
}

struct Tally {
    int positions = 0;
    int followed = 0;  // moves followed to their end
    int scoring = 0;   // of those, the ones that scored
};

bool IsMoveOf(const Event& e, int player) {
    return e.a == player &&
           (e.kind == ARRIVE || e.kind == WALK || e.kind == RIDE_ROLL || e.kind == CARRY_ROLL ||
            e.kind == CARRY_SLIDE || e.kind == CHECK_MATCH || e.kind == CHECK_ONES);
}

// Plays player 1 at random and checks the copy's view of each of its moves;
// returns what went wrong first, or an empty string.
std::string PlayAndCompare(Game& g, std::mt19937& random, Tally& tally) {
    // A move is followed to its end when nothing else moves player 1 meanwhile:
    // player 2 may roll or push the die under it, even during a walk of its
    // own, and the ride may end before the walk.
    bool following = false;
    int wander = NONE;
    int expectedScore = 0, scoreBefore = 0;
    bot::Walker expectedPlace{};
    for (int update = 0; update < kUpdates; ++update) {
        const std::string when = "update " + std::to_string(update) + ": ";
        if (g.gameOver) {
            Scramble(g, random);
            following = false;
        }
        // Player 2 wanders, a random key now and then, but starts nothing while
        // a move of player 1's is followed: its moves under way the copy
        // knows, those to come it cannot.
        if (random() % 20 == 0) wander = static_cast<int>(random() % 5);

        Player& me = g.players[0];
        if (following && me.ready) {
            following = false;
            if (me.score != expectedScore)
                return when + "scored " + std::to_string(me.score) + ", expected " +
                       std::to_string(expectedScore);
            if (me.x != expectedPlace.x || me.y != expectedPlace.y) return when + "landed elsewhere";
            ++tally.followed;
            tally.scoring += me.score > scoreBefore;
        }
        bool tried = false, allowed = false;
        if (me.ready) {
            bot::World world;
            if (!bot::Capture(g, &world)) return when + "no copy";
            int start = -1;
            bot::Walker walker = bot::Locate(g, 0, &start);
            if (start != 0) return when + "a ready player cannot start at once";
            for (int d = UP; d <= RIGHT; ++d)
                if (bot::CanStep(world, walker, d, 0) != g.CanMove(0, d))
                    return when + "the copy and the game differ on direction " + std::to_string(d);
            ++tally.positions;
            // The move starts in the coming update, kStepMs on: a move the copy
            // says scores when there is one, else any.
            int points[4] = {};
            bot::Walker place[4] = {walker, walker, walker, walker};
            int scoring = -1;
            for (int d = UP; d <= RIGHT; ++d) {
                if (!bot::CanStep(world, walker, d, kStepMs)) continue;
                bot::World after;
                bot::CopyWorld(after, world);
                points[d] = bot::Step(after, place[d], d, kStepMs);
                if (points[d] > 0) scoring = d;
            }
            me.command = scoring >= 0 ? scoring : static_cast<int>(random() % 4);
            tried = true;
            allowed = bot::CanStep(world, walker, me.command, kStepMs);
            expectedScore = me.score + points[me.command];
            expectedPlace = place[me.command];
            scoreBefore = me.score;
            following =
                std::none_of(g.events.begin(), g.events.end(), [](const Event& e) { return IsMoveOf(e, 0); });
        }
        g.players[1].command = following ? NONE : wander;
        g.Update(kStepMs);
        if (tried) {
            if (me.ready == allowed)
                return when + (allowed ? "the game refused the move" : "the game took the move");
            following = following && allowed;
            me.command = NONE;
        }
        for (const Event& e : g.events)
            following = following && !((e.kind == CARRY_ROLL || e.kind == CARRY_SLIDE) && e.a == 0);
    }
    return "";
}

size_t Count(const std::string& log, const char* text) {
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

TEST(WorldTest, AgreesWithTheGameOnWhatAMoveMayDoAndWhatItScores) {
    std::mt19937 random(2026);
    Game g(0, 7, 2);
    g.Seed(5);
    Scramble(g, random);
    Tally tally;
    testing::internal::CaptureStdout();
    const std::string fault = PlayAndCompare(g, random, tally);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fault, "");
    std::printf("%d positions, %d moves followed, %d scoring; the log has %zu chains, %zu one-pip sinks\n",
                tally.positions, tally.followed, tally.scoring, Count(log, "Chainscore"),
                Count(log, "1's sunk"));
    EXPECT_GT(tally.scoring, 500);
}

}  // namespace
