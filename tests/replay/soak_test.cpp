// A million idle turns of random play by both players, through the keyboard
// mapping as in the main loop, with turns of a few milliseconds and stalls of up
// to five seconds. After every update the game must still be sound. Once a
// board is full the game runs on for a while, then a fresh one starts.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.h"
#include "game/constants.h"
#include "tests/replay/random_input.h"
#include "tests/replay/replay.h"

namespace {

constexpr long kUpdates = 1'000'000;
constexpr int kPlayers = 2;
constexpr long kTurnsAfterGameOver = 500;
constexpr std::time_t kFirstSecond = 1767225600;

// The longest the queue can get. Every cell carries at most one sink or one
// rise, two events each. A move queues at most seven events of its own (a roll:
// ARRIVE, RIDE_ROLL, CANCEL_SINK or TAKE_RISE, ROLL, two CHANGE_STATE and
// CHECK_MATCH), two for every other player it carries or may smash, and one
// notification for the next frame (SLIDE_START or LANDED). A player has at most
// two moves under way: a ride can make it ready before its own walk has ended.
// On top come one RISE_START and one GAME_OVER.
constexpr int kMoveEvents = 7 + 2 * (kPlayers - 1) + 1;
constexpr size_t kQueueBound = 2 * kBoardSize * kBoardSize + 2 * kPlayers * kMoveEvents + 2;

bool OnBoard(int x, int y) {
    return x >= 0 && x < kBoardSize && y >= 0 && y < kBoardSize;
}
bool IsOrientation(int o) {
    return o >= 0 && o <= 23;
}

bool IsPlayerEvent(int kind) {
    return kind == WALK || kind == CARRY_SLIDE || kind == RIDE_ROLL || kind == CARRY_ROLL;
}

// What is wrong with the game after an update, or an empty string.
std::string Fault(const Game& g, const std::vector<int>& lastScores) {
    bool ends[kBoardSize][kBoardSize] = {};  // a CHANGE_STATE is queued for the cell
    bool moving[kPlayers] = {};
    if (g.events.size() > kQueueBound)
        return std::to_string(g.events.size()) + " events queued, more than " + std::to_string(kQueueBound);
    for (const Event& e : g.events) {
        const std::string what = "event " + std::to_string(e.kind) + " at " + std::to_string(e.x) + "," +
                                 std::to_string(e.y) + ": ";
        if (e.kind < ROLL || e.kind > LANDED) return what + "no such kind";
        if (!OnBoard(e.x, e.y)) return what + "off the board";
        if (e.kind == CHANGE_STATE && (e.a < FREE || e.a > RISING)) return what + "no such state";
        if (e.kind == CHANGE_STATE && e.a == OCCUPIED && !IsOrientation(e.b)) return what + "bad orientation";
        if (e.kind == RISE && !IsOrientation(e.a)) return what + "bad orientation";
        if (e.kind == CHANGE_STATE) ends[e.x][e.y] = true;
        if (IsPlayerEvent(e.kind) && e.a >= 0 && e.a < kPlayers) moving[e.a] = true;
    }
    for (int x = 0; x < kBoardSize; ++x) {
        for (int y = 0; y < kBoardSize; ++y) {
            const Cell& c = g.board[x][y];
            const std::string what = "cell " + std::to_string(x) + "," + std::to_string(y) + " in state " +
                                     std::to_string(c.state) + ": ";
            if (c.state < FREE || c.state > RISING) return what + "no such state";
            if (!IsOrientation(c.orientation))
                return what + "bad orientation " + std::to_string(c.orientation);
            if (!(c.height >= 0.0f && c.height <= 1.0f)) return what + "bad height";
            // Sliding, rolling, sinking and rising all end with a CHANGE_STATE.
            if (c.state != FREE && c.state != OCCUPIED && !ends[x][y])
                return what + "nothing queued to end it";
        }
    }
    for (int i = 0; i < kPlayers; ++i) {
        const Player& p = g.players[i];
        const std::string what = "player " + std::to_string(i) + ": ";
        if (!OnBoard(p.x, p.y)) return what + "off the board";
        if (p.command < UP || p.command > NONE || p.facing < UP || p.facing > RIGHT)
            return what + "bad direction";
        if (!p.ready && !moving[i]) return what + "never ready again";
        if (p.score < lastScores[i]) return what + "score fell";
    }
    return "";
}

size_t Count(const std::string& log, const std::string& text) {
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

TEST(SoakTest, AMillionUpdatesOfRandomPlay) {
    const auto start = std::chrono::steady_clock::now();
    RandomInput input(2026);
    std::unique_ptr<Game> game;
    std::vector<int> scores(kPlayers, 0);
    long games = 0, rises = 0, points = 0, turnsSinceGameOver = 0, gameOvers = 0;
    int bestScore = 0;
    size_t maxQueue = 0;
    std::string fault;

    g_numPlayers = kPlayers;
    StdoutCapture capture;
    for (long update = 0; update < kUpdates && fault.empty(); ++update) {
        if (!game || turnsSinceGameOver == kTurnsAfterGameOver) {
            game = std::make_unique<Game>(0, kBoardSize, kPlayers, static_cast<unsigned>(kFirstSecond + games++));
            g_pGame = game.get();
            scores.assign(kPlayers, 0);
            turnsSinceGameOver = 0;
        }
        const Turn turn = input.Next();
        HoldKeys(turn.keys);
        ProcessInput();
        game->Update(turn.elapsed);

        fault = Fault(*game, scores);
        if (!fault.empty())
            fault = "game " + std::to_string(games) + ", update " + std::to_string(update) + ": " + fault;
        rises += RiseStarted(*game, turn.elapsed);
        maxQueue = std::max(maxQueue, game->events.size());
        for (int i = 0; i < kPlayers; ++i) {
            points += game->players[i].score - scores[i];
            scores[i] = game->players[i].score;
            bestScore = std::max(bestScore, scores[i]);
        }
        if (game->gameOver) {
            gameOvers += turnsSinceGameOver == 0;
            ++turnsSinceGameOver;
        }
    }
    const std::string log = capture.Finish();
    g_pGame = nullptr;
    HoldKeys(0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    ASSERT_EQ(fault, "");
    std::printf("soak: %ld updates in %.1f s, %ld games (%ld played to the end), %ld rises\n", kUpdates,
                seconds, games, gameOvers, rises);
    std::printf(
        "soak: %ld points scored, best score %d, %zu scores, %zu chains, %zu one-pip sinks, %zu smashes\n",
        points, bestScore, Count(log, "Score: "), Count(log, "Chainscore: "), Count(log, "1's sunk!"),
        Count(log, "Smashing player"));
    std::printf("soak: longest event queue %zu (bound %zu)\n", maxQueue, kQueueBound);
    EXPECT_GT(rises, 0);
    EXPECT_GT(Count(log, "Chainscore: "), 0u);
}

}  // namespace
