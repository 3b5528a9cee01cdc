// The sync test: a match on one machine with both players' inputs given,
// in which every tick is run, then the game goes back `depth` ticks and runs
// them again, and every state and every tick's log lines must come out as
// they did the first time. It finds what a snapshot forgets (a generator, a
// static, a cache) without any network.
#pragma once

#include <cstdint>
#include <string>

#include "game/game.h"
#include "protocol/tick_input.h"
#include "rollback/timeline.h"

class SyncTest {
public:
    static constexpr int kMaxDepth = Timeline::kDepth - 1;

    // Lines are printed once, when a tick first runs: to `log`, else to
    // standard output. A depth out of range is taken to the nearest allowed.
    SyncTest(uint32_t matchSeed, int depth, GameLog* log = nullptr);

    // Runs the next tick with each player's input, then goes back and runs
    // again. False at the first difference, which mismatch() describes.
    bool Advance(const TickInput (&inputs)[Timeline::kPlayers]);

    const Game& game() const { return timeline_.game(); }
    bool paused() const { return timeline_.paused(); }
    int CurrentTick() const { return timeline_.next(); }
    const std::string& mismatch() const { return mismatch_; }

private:
    struct FirstRun {
        TickInput inputs[Timeline::kPlayers];
        uint64_t hashAfter;
        std::string lines;
    };

    Timeline timeline_;
    const int depth_;
    GameLog* const log_;
    FirstRun firstRuns_[Timeline::kDepth];
    std::string mismatch_;
};
