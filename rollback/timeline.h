// A match's game as it goes tick by tick, able to go back: the game, whether
// it is paused, the state before each of the latest ticks, and what each of
// them ran with, printed and did. The rollback session, the player of known
// inputs and the sync test run their ticks through it.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "game/game.h"
#include "game/snapshot.h"
#include "protocol/tick_input.h"
#include "rollback/tick_clock.h"

// A tick as it ran: each player's input, by seat, whether it began a new game
// (asked for, or both players' rematch), and whether it ended a game (the
// board filled up in it).
struct TickRun {
    int tick = 0;
    TickInput inputs[2] = {};
    bool newGame = false;
    bool endedGame = false;

    int flags() const { return inputs[0].flags | inputs[1].flags; }
};

class Timeline {
public:
    static constexpr int kPlayers = std::extent_v<decltype(TickRun::inputs)>;
    // How many of the latest ticks it can go back to, and holds runs and lines for.
    static constexpr int kDepth = 64;

    // The first game is dealt from `matchSeed`.
    explicit Timeline(uint32_t matchSeed);
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    const Game& game() const { return game_; }
    bool paused() const { return paused_; }
    // The tick Run takes next; ticks are numbered from 0.
    int next() const { return next_; }

    // Runs the next tick with each player's input: a new game first (asked
    // for, or a finished game's rematch both players want), then a pause,
    // then the commands and the game's update for kTickMs, unless it is
    // paused. The state before it is kept, and its log lines are held, not
    // printed.
    void Run(const TickInput (&inputs)[kPlayers]);
    // Back to the state before `tick`, one of the last kDepth ticks run (or
    // the next): Run takes that tick next.
    void Rewind(int tick);
    // The state before `tick`, as Rewind would find it, from another
    // machine: Run takes that tick next.
    void Restore(int tick, const GameSnapshot& game, bool paused);

    // The state before `tick`: one of the last kDepth run, or (for the hash)
    // the next.
    uint64_t HashBefore(int tick) const;
    const GameSnapshot& SnapshotBefore(int tick) const { return saved_[Slot(tick)].game; }
    bool PausedBefore(int tick) const { return saved_[Slot(tick)].paused; }
    // What `tick` ran with and did, and what it printed: one of the last kDepth run.
    const TickRun& Ran(int tick) const { return done_[Slot(tick)].run; }
    const std::string& Lines(int tick) const { return done_[Slot(tick)].lines; }
    // Prints them: to `log`, a line a call, else on standard output.
    void Print(int tick, GameLog* log) const;

private:
    class Capture : public GameLog {
    public:
        void Line(const char* text) override { into->append(text); }
        std::string* into = nullptr;
    };
    struct Saved {
        GameSnapshot game;
        bool paused = false;
    };
    struct Done {
        TickRun run;
        std::string lines;
    };

    static int Slot(int tick) { return tick % kDepth; }
    void Save();
    void Deal(uint32_t seed);

    const uint32_t matchSeed_;
    Game game_;
    bool paused_ = false;
    int next_ = 0;
    Saved saved_[kDepth];
    Done done_[kDepth];
    Capture capture_;
    GameSnapshot dealt_;
};
