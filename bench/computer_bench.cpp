// The computer player's cost over whole games between two computer players at
// one level, 16 ms updates: the time Think takes in every idle turn, and the
// heap calls of the two players' turns once the game is under way.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/benchmarks.h"
#include "bench/heap_count.h"
#include "bench/quiet_stdout.h"
#include "bot/computer_player.h"
#include "game/constants.h"

namespace {

constexpr unsigned kFrameMs = 16;
constexpr int kGames = 4;
constexpr int kGameMs = 3 * 60 * 1000;
constexpr double kTargetP99Us = 1000.0;

long HeapCalls() {
    return NewCalls() + std::max(0L, MallocCalls());
}

struct Costs {
    std::vector<double> thinkUs;  // one a player an idle turn, processor time
    std::vector<double> thinkWallUs;
    std::vector<double> updateUs;
    long thinkHeapCalls = 0;
    long updateHeapCalls = 0;
    long frames = 0;
};

void PlayGame(int level, unsigned seed, Costs& costs) {
    Game game(0, kBoardSize, 2);
    srand(seed);
    ComputerPlayer players[2] = {ComputerPlayer(0, level), ComputerPlayer(1, level)};
    bool started = false;
    while (!game.gameOver && game.now < kGameMs) {
        for (int i = 0; i < 2; ++i) {
            const long heap = HeapCalls();
            const Clock::time_point start = Clock::now();
            const double startUs = ThreadMicroseconds();
            const int command = players[i].Think(game);
            const double us = ThreadMicroseconds() - startUs;
            const Clock::duration took = Clock::now() - start;
            if (started) costs.thinkHeapCalls += HeapCalls() - heap;
            costs.thinkUs.push_back(us);
            costs.thinkWallUs.push_back(Milliseconds(took) * 1000.0);
            game.players[i].command = command;
        }
        const long heap = HeapCalls();
        const Clock::time_point start = Clock::now();
        game.Update(kFrameMs);
        const Clock::duration took = Clock::now() - start;
        if (started) costs.updateHeapCalls += HeapCalls() - heap;
        costs.updateUs.push_back(Milliseconds(took) * 1000.0);
        costs.frames += started;
        started = true;
    }
}

}  // namespace

void RunComputerBenchmarks(std::vector<Row>* rows) {
    for (int level = 1; level <= 3; ++level) {
        Costs costs;
        costs.thinkUs.reserve(2 * kGames * kGameMs / kFrameMs);
        costs.thinkWallUs.reserve(2 * kGames * kGameMs / kFrameMs);
        costs.updateUs.reserve(kGames * kGameMs / kFrameMs);
        {
            QuietStdout silence;
            for (int game = 0; game < kGames; ++game)
                PlayGame(level, static_cast<unsigned>(game + 1), costs);
        }
        const double median = Percentile(costs.thinkUs, 0.5);
        const double p99 = Percentile(costs.thinkUs, 0.99);
        const double most = Percentile(costs.thinkUs, 1.0);
        const double wallP99 = Percentile(costs.thinkWallUs, 0.99);
        const double frames = static_cast<double>(costs.frames);
        std::printf(
            "Computer player, level %d: %zu decisions in %d games; us a decision (processor time): median "
            "%.2f, p99 %.2f, max %.2f; wall clock p99 %.2f, max %.2f; heap calls a frame: two players' turns "
            "%.3f, the update %.3f\n",
            level, costs.thinkUs.size(), kGames, median, p99, most, wallP99,
            Percentile(costs.thinkWallUs, 1.0), costs.thinkHeapCalls / frames,
            costs.updateHeapCalls / frames);
        rows->push_back(
            {Format("Computer player level %d, us a decision, processor time (every idle turn of %d games)",
                    level, kGames),
             Format("median %.2f; p99 %.2f; max %.2f", median, p99, most),
             Format("wall clock p99 %.2f; Update in the same frames: median %.2f", wallP99,
                    Percentile(costs.updateUs, 0.5)),
             Format("p99 <= %.0f", kTargetP99Us), PassOrMiss(p99 <= kTargetP99Us)});
        rows->push_back(
            {Format("Heap calls a frame of two level %d computer players' turns, game under way", level),
             Format("%.3f", costs.thinkHeapCalls / frames),
             Format("the update in the same frames %.3f", costs.updateHeapCalls / frames), "0",
             PassOrMiss(costs.thinkHeapCalls == 0)});
    }
}
