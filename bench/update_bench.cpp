// Update with a busy queue: each call starts from the same prepared game,
// copied in outside the timing, and from its own seed, so that the one rise
// in a hundred comes up as often as in play.
#include <cstdio>
#include <cstdlib>

#include "bench/benchmarks.h"
#include "bench/quiet_stdout.h"
#include "bench/scene.h"

namespace {

constexpr unsigned kFrameMs = 16;  // the elapsed time of one frame at 60 Hz
constexpr int kCalls = 5000;
constexpr int kRepeats = 5;
constexpr double kTargetUs = 16667.0 / 100.0;

// The mean time of one Update from the prepared state, in microseconds.
double MeanUpdateUs(Game& game, const Game& prepared) {
    double totalMs = 0.0;
    for (int call = 0; call < kCalls; ++call) {
        CopyGame(game, prepared);
        srand(call);
        const Clock::time_point start = Clock::now();
        game.Update(kFrameMs);
        totalMs += Milliseconds(Clock::now() - start);
    }
    return totalMs * 1000.0 / kCalls;
}

}  // namespace

void RunUpdateBenchmarks(std::vector<Row>* rows) {
    Game quiet(0, 7, 2), steady(0, 7, 2), landing(0, 7, 2), game(0, 7, 2);
    int events = 0, eventsAfterLanding = 0, scoreAfterLanding = 0;
    {
        QuietStdout silence;
        SetUpQuietBoard(quiet);
        SetUpBusyQueue(steady, 100);
        SetUpBusyQueue(landing, 290);
        events = static_cast<int>(landing.events.size());
        CopyGame(game, landing);
        game.Update(kFrameMs);
        eventsAfterLanding = static_cast<int>(game.events.size());
        scoreAfterLanding = game.players[0].score + game.players[1].score - landing.players[0].score -
                            landing.players[1].score;
    }
    std::printf("Update: %d events queued; the landing update leaves %d and scores %d\n", events,
                eventsAfterLanding, scoreAfterLanding);

    std::vector<double> quietUs, steadyUs, landingUs;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        QuietStdout silence;
        quietUs.push_back(MeanUpdateUs(game, quiet));
        steadyUs.push_back(MeanUpdateUs(game, steady));
        landingUs.push_back(MeanUpdateUs(game, landing));
    }
    for (int repeat = 0; repeat < kRepeats; ++repeat)
        std::printf(
            "  repeat %d: quiet board %.3f us, busy queue %.3f us, busy queue with landings %.3f us\n",
            repeat + 1, quietUs[repeat], steadyUs[repeat], landingUs[repeat]);

    const std::string reference = Format("quiet board, empty queue %.3f", Median(quietUs));
    const std::string target = Format("< %.0f (1%% of a 16.7 ms frame)", kTargetUs);
    rows->push_back({Format("Update, busy queue (%d events), nothing due, us a call", events),
                     Format("%.3f", Median(steadyUs)), reference, target,
                     PassOrMiss(Median(steadyUs) < kTargetUs)});
    rows->push_back(
        {Format("Update, busy queue (%d events), a roll and a push land and score, us a call", events),
         Format("%.3f", Median(landingUs)), reference, target, PassOrMiss(Median(landingUs) < kTargetUs)});
}
