// What going back costs, along games of random play on the match board:
// saving a snapshot, loading it and running the 16 ticks since again; and a
// session that learns of a remote input 16 ticks late and runs again from
// there. Both measured once every snapshot of the ring has been used, when
// they must take nothing from the heap.
#include <cstdio>
#include <vector>

#include "bench/benchmarks.h"
#include "bench/heap_count.h"
#include "game/constants.h"
#include "game/snapshot.h"
#include "rollback/session.h"
#include "rollback/tick_clock.h"

namespace {

constexpr int kTicksBack = 16;
constexpr int kSamples = 4000;
constexpr int kRing = Timeline::kDepth;
constexpr double kTargetUs = 50.0;
// A finished game stays this long before the next is dealt.
constexpr int kTicksAfterGameOver = 300;

// The log lines go nowhere, as a console that takes them without cost.
class Discard : public GameLog {
public:
    void Line(const char*) override {}
};

// A player who holds a direction for a dozen ticks or so.
class Commands {
public:
    explicit Commands(unsigned seed) : random_(seed) {}
    uint8_t Next() {
        if (random_.Next() % 12 == 0) held_ = static_cast<uint8_t>(random_.Next() % (NONE + 1));
        return held_;
    }

private:
    GameRandom random_;
    uint8_t held_ = NONE;
};

struct Cost {
    double us;  // processor time
    double wallUs;
    long newCalls;
    long mallocCalls;
};

Cost operator+(const Cost& l, const Cost& r) {
    return {l.us + r.us, l.wallUs + r.wallUs, l.newCalls + r.newCalls, l.mallocCalls + r.mallocCalls};
}

template <class Work>
Cost Measure(Work work) {
    const long news = NewCalls(), mallocs = MallocCalls();
    const Clock::time_point start = Clock::now();
    const double startUs = ThreadMicroseconds();
    work();
    const double us = ThreadMicroseconds() - startUs;
    const double wallUs = Milliseconds(Clock::now() - start) * 1000.0;
    return {us, wallUs, NewCalls() - news, MallocCalls() - mallocs};
}

struct Costs {
    std::vector<double> us;
    std::vector<double> wallUs;
    long newCalls = 0;
    long mallocCalls = 0;

    void Add(const Cost& c) {
        us.push_back(c.us);
        wallUs.push_back(c.wallUs);
        newCalls += c.newCalls;
        mallocCalls += c.mallocCalls;
    }
};

// Save, 16 ticks, load, the same 16 ticks again; only the save and the
// second run are what going back costs. Also times the first run alone.
void GoBack(Game& game, std::vector<GameSnapshot>& ring, Commands (&players)[2], int samples, Costs& back,
            Costs& straight) {
    uint8_t commands[kTicksBack][2];
    const auto run = [&] {
        for (const auto& tick : commands) {
            game.players[0].command = tick[0];
            game.players[1].command = tick[1];
            game.Update(kTickMs);
        }
    };
    int over = 0;
    for (int sample = 0; sample < samples; ++sample) {
        for (auto& tick : commands)
            tick[0] = players[0].Next(), tick[1] = players[1].Next();
        GameSnapshot& snapshot = ring[static_cast<size_t>(sample % kRing)];
        const Cost save = Measure([&] { SaveSnapshot(game, snapshot); });
        straight.Add(Measure(run));
        back.Add(save + Measure([&] {
                     LoadSnapshot(game, snapshot);
                     run();
                 }));

        over = game.gameOver ? over + kTicksBack : 0;
        if (over >= kTicksAfterGameOver) {
            const Game fresh(0, game.boardSize, game.playerCount, static_cast<unsigned>(sample));
            SaveSnapshot(fresh, snapshot);
            LoadSnapshot(game, snapshot);
        }
    }
}

// Runs 16 ticks on guesses, then hears the remote inputs of those ticks, the
// first unlike the guess: the session goes back 16 ticks and runs them again.
void LateInput(RollbackSession& session, Commands (&players)[2], int samples, Costs& costs) {
    std::vector<TickedInput> remote;
    remote.reserve(kTicksBack);
    uint8_t last = NONE;
    for (int sample = 0; sample < samples; ++sample) {
        remote.clear();
        for (int i = 0; i < kTicksBack; ++i) {
            const int tick = session.CurrentTick();
            session.AdvanceTick({players[0].Next(), 0});
            uint8_t command = players[1].Next();
            if (i == 0 && command == last) command = (command + 1) % (NONE + 1);
            remote.push_back({tick, {command, 0}});
        }
        last = remote.back().input.command;
        session.TakeLocalInputs();
        costs.Add(Measure([&] { session.AddRemoteInputs(remote); }));
    }
}

std::string Figures(const Costs& c) {
    return Format("median %.1f; p99 %.1f", Percentile(c.us, 0.5), Percentile(c.us, 0.99));
}

Row TimeRow(const std::string& figure, const Costs& costs, const std::string& reference) {
    const double p99 = Percentile(costs.us, 0.99);
    return {figure, Figures(costs), reference, Format("median and p99 <= %.0f", kTargetUs),
            PassOrMiss(p99 <= kTargetUs)};
}

Row HeapRow(const std::string& figure, const Costs& costs) {
    const std::string mallocs = costs.mallocCalls < 0 ? "not counted" : std::to_string(costs.mallocCalls);
    return {figure, Format("new %ld; malloc %s", costs.newCalls, mallocs.c_str()), Format("%d rollbacks", kSamples),
            "0", PassOrMiss(costs.newCalls == 0 && costs.mallocCalls <= 0)};
}

}  // namespace

void RunRollbackBenchmarks(std::vector<Row>* rows) {
    Discard discard;
    Game game(0, kBoardSize, Timeline::kPlayers, 5);
    game.logSink = &discard;
    std::vector<GameSnapshot> ring(kRing);
    Commands players[2] = {Commands(1), Commands(2)};
    Costs warmUp, warmUpStraight, back, straight;
    GoBack(game, ring, players, kSamples, warmUp, warmUpStraight);
    GoBack(game, ring, players, kSamples, back, straight);

    RollbackSession session(0, 5, {}, &discard);
    Costs sessionWarmUp, late;
    LateInput(session, players, kSamples, sessionWarmUp);
    LateInput(session, players, kSamples, late);

    std::printf(
        "Rollback of %d ticks, us processor time (wall clock): save, load and run again: %s (%s); the ticks run "
        "once: %s; a session hearing a remote input %d ticks late: %s (%s); heap calls new/malloc: %ld/%ld and "
        "%ld/%ld\n",
        kTicksBack, Figures(back).c_str(),
        Format("median %.1f; p99 %.1f", Percentile(back.wallUs, 0.5), Percentile(back.wallUs, 0.99)).c_str(),
        Figures(straight).c_str(), kTicksBack, Figures(late).c_str(),
        Format("median %.1f; p99 %.1f", Percentile(late.wallUs, 0.5), Percentile(late.wallUs, 0.99)).c_str(),
        back.newCalls, back.mallocCalls, late.newCalls, late.mallocCalls);

    rows->push_back(TimeRow(Format("Save a snapshot, load it, run %d ticks again, us processor time", kTicksBack),
                            back, "the ticks run once: " + Figures(straight)));
    rows->push_back(TimeRow(Format("Session: a remote input %d ticks late, rolled back and run again (with a "
                                   "snapshot saved a tick), us processor time",
                                   kTicksBack),
                            late, "save, load and run again: " + Figures(back)));
    rows->push_back(HeapRow(Format("Heap calls of %d saves, loads and runs again of %d ticks", kSamples, kTicksBack),
                            back));
    rows->push_back(HeapRow(Format("Heap calls of %d session rollbacks of %d ticks", kSamples, kTicksBack), late));
}
