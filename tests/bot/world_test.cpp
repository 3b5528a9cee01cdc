// The computer player's copy of the rules must agree with the game's: in long
// random games, for either player, every move it allows is one the game
// allows, and every walk, push and roll it plays out scores what the game
// scores when the move lands.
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
// A fresh board this often: on an old one the rises have filled the ground,
// where players push.
constexpr int kBoardUpdates = 2000;

// A fresh board of random dice, each player at its start on a die or, on
// every other board, on the ground: a player only gets down from the dice
// where they sink, and pushes come from the ground.
void Scramble(Game& g, std::mt19937& random) {
    for (int x = 0; x < g.boardSize; ++x)
        for (int y = 0; y < g.boardSize; ++y)
            g.board[x][y] =
                Cell{random() % 2 ? FREE : OCCUPIED, static_cast<int>(random() % 24), false, 0.0f, 0};
    g.events.clear();
    g.now = 0;
    g.gameOver = false;
    const bool ground = random() % 2;
    for (int i = 0; i < g.playerCount; ++i) {
        const int at = i == 0 ? 1 : g.boardSize - 2;
        g.players[i] = Player{at, at, 0, 0, true, NONE, UP, false};
        g.board[at][at].state = ground ? FREE : OCCUPIED;
    }
}

struct Tally {
    int positions = 0;
    int followed[2] = {};  // moves followed to their end, by player
    int scoring[2] = {};   // of those, the ones that scored
    int rolls[2] = {};     // of those, the rolls and the pushes
    int pushes[2] = {};
};

bool IsMoveOf(const Event& e, int player) {
    return e.a == player &&
           (e.kind == ARRIVE || e.kind == WALK || e.kind == RIDE_ROLL || e.kind == CARRY_ROLL ||
            e.kind == CARRY_SLIDE || e.kind == CHECK_MATCH || e.kind == CHECK_ONES);
}

bool HasEvent(const Game& g, int kind, int player) {
    return std::any_of(g.events.begin(), g.events.end(),
                       [&](const Event& e) { return e.kind == kind && e.a == player; });
}

// A move of one player followed to its end, and what the copy says of it.
struct Followed {
    int player = -1;  // none
    int score = 0;
    int scoreBefore = 0;
    bot::Walker place{};
};

// Plays both players at random and checks the copy's view of every position
// either stands ready in, and of the moves it follows; returns what went wrong
// first, or an empty string.
std::string PlayAndCompare(Game& g, std::mt19937& random, Tally& tally) {
    // The copy knows the moves under way, not those to come: while a move is
    // followed nobody starts another, and at most one player starts a move in
    // an update. Now and then a player wanders off unfollowed instead, so that
    // followed moves start beside others under way. A move stops being followed
    // when another player's carries the mover off.
    Followed followed;
    for (int update = 0; update < kUpdates; ++update) {
        const std::string when = "update " + std::to_string(update) + ": ";
        if (g.gameOver || update % kBoardUpdates == 0) {
            Scramble(g, random);
            followed.player = -1;
        }
        if (followed.player >= 0 && g.players[followed.player].ready) {
            const int p = followed.player;
            const Player& mover = g.players[p];
            followed.player = -1;
            const std::string who = "player " + std::to_string(p + 1) + " ";
            if (mover.score != followed.score)
                return when + who + "scored " + std::to_string(mover.score) + ", expected " +
                       std::to_string(followed.score);
            if (mover.x != followed.place.x || mover.y != followed.place.y)
                return when + who + "landed elsewhere";
            ++tally.followed[p];
            tally.scoring[p] += mover.score > followed.scoreBefore;
        }

        int starter = -1;
        bool allowed = false;
        const int first = static_cast<int>(random() % 2);
        for (int i = 0; i < 2; ++i) {
            const int p = (first + i) % 2;
            Player& me = g.players[p];
            // A player who walked off a die just as another player rolled or
            // pushed it is ready, yet the move still carries it off when it
            // lands, which the copy does not foresee: such a player is left be.
            const bool carried =
                std::any_of(g.events.begin(), g.events.end(), [p](const Event& e) { return IsMoveOf(e, p); });
            if (!me.ready || carried) continue;
            bot::World world;
            if (!bot::Capture(g, &world)) return when + "no copy";
            int start = -1;
            bot::Walker walker = bot::Locate(g, p, &start);
            if (start != 0) return when + "a ready player cannot start at once";
            for (int d = UP; d <= RIGHT; ++d)
                if (bot::CanStep(world, walker, d, 0) != g.CanMove(p, d))
                    return when + "the copy and the game differ for player " + std::to_string(p + 1) +
                           " on direction " + std::to_string(d);
            ++tally.positions;
            if (followed.player >= 0 || starter >= 0) continue;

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
            const bool wander = random() % 4 == 0;
            me.command = scoring >= 0 && !wander ? scoring : static_cast<int>(random() % 4);
            starter = p;
            allowed = bot::CanStep(world, walker, me.command, kStepMs);
            if (!wander) followed = {p, me.score + points[me.command], me.score, place[me.command]};
        }
        g.Update(kStepMs);
        if (starter >= 0) {
            Player& me = g.players[starter];
            if (me.ready == allowed)
                return when + "player " + std::to_string(starter + 1) + ": " +
                       (allowed ? "the game refused the move" : "the game took the move");
            me.command = NONE;
            if (followed.player == starter) {
                if (!allowed) followed.player = -1;
                tally.rolls[starter] += HasEvent(g, ROLL, starter);
                tally.pushes[starter] += HasEvent(g, SLIDE, starter);
            }
        }
        if (followed.player >= 0 &&
            (HasEvent(g, CARRY_ROLL, followed.player) || HasEvent(g, CARRY_SLIDE, followed.player)))
            followed.player = -1;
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
    std::printf("%d positions; the log has %zu chains, %zu one-pip sinks\n", tally.positions,
                Count(log, "Chainscore"), Count(log, "1's sunk"));
    for (int p = 0; p < 2; ++p) {
        std::printf("player %d: %d moves followed, %d rolls, %d pushes, %d scoring\n", p + 1,
                    tally.followed[p], tally.rolls[p], tally.pushes[p], tally.scoring[p]);
        EXPECT_GT(tally.scoring[p], 250);
        EXPECT_GT(tally.rolls[p], 1000);
        EXPECT_GT(tally.pushes[p], 100);
    }
}

}  // namespace
