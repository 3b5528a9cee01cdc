// Neither the game nor a computer player draws from the C library's random
// sequence, which anything else in the program may shift: the game's chance is
// its own, and a computer player's too. rand, random and their seeding are
// counted for the whole test program, and games between computer players are
// played with the counts taken around every Think and every update.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "bot/computer_player.h"

namespace {

long g_calls = 0;

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int rand() noexcept {
    ++g_calls;
    static const auto next = Next<int (*)()>("rand");
    return next();
}

extern "C" long random() noexcept {
    ++g_calls;
    static const auto next = Next<long (*)()>("random");
    return next();
}

extern "C" void srand(unsigned seed) noexcept {
    ++g_calls;
    static const auto next = Next<void (*)(unsigned)>("srand");
    next(seed);
}

extern "C" void srandom(unsigned seed) noexcept {
    ++g_calls;
    static const auto next = Next<void (*)(unsigned)>("srandom");
    next(seed);
}

namespace {

constexpr unsigned kTurnMs = 16;
constexpr int kTurns = 10000;

TEST(NoRandTest, NeitherThinkingNorUpdatingDrawsFromTheCLibrary) {
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Game game(0, 7, 2, static_cast<unsigned>(level));
        ComputerPlayer players[2] = {ComputerPlayer(0, level), ComputerPlayer(1, level)};
        long thinking = 0, updating = 0;
        int moves = 0;
        testing::internal::CaptureStdout();
        for (int turn = 0; turn < kTurns && !game.gameOver; ++turn) {
            for (int i = 0; i < 2; ++i) {
                const long before = g_calls;
                game.players[i].command = players[i].Think(game);
                thinking += g_calls - before;
                moves += game.players[i].command != NONE;
            }
            const long before = g_calls;
            game.Update(kTurnMs);
            updating += g_calls - before;
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(thinking, 0);
        EXPECT_EQ(updating, 0);
        EXPECT_GT(moves, 100);
    }
}

// The counting works: a draw from the C library is seen.
TEST(NoRandTest, CountsTheCLibrarysDraws) {
    const long before = g_calls;
    srand(1);
    rand();
    EXPECT_EQ(g_calls - before, 2);
}

}  // namespace
