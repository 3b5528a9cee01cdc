// One side of a two-player match between machines, played by rollback. No
// sockets: the network layer carries what this gives it and hands in what
// arrives.
//
// Time. The game moves in ticks of kTickMs, numbered from 0 on both sides;
// TickClock turns each frame's elapsed time into the ticks due. A tick is
// run with both players' inputs (protocol/tick_input.h): a direction, and the flags
// that pause the game or start a new one, which thereby take effect at the
// same tick on both sides. A new game's board comes from NewGameSeed, so both
// sides deal the same one; the first is dealt from the match seed.
//
// Each frame, the client:
//   1. hands every input that arrived to AddRemoteInputs;
//   2. for each tick due: stops if MustHold(), else AdvanceTick(the local
//      player's input read now);
//   3. sends TakeLocalInputs() (with its CurrentTick() and TicksAhead(), and
//      now and then a ConfirmedHash) and draws game().
//
// Local input takes effect inputDelay ticks after the tick it is given at,
// and is sent at once: every tick of delay is a tick the other side need not
// guess. A remote input not yet arrived is guessed to be the last one that
// did (its direction, no flags). When an input arrives that differs from the
// guess, the session goes back to the state before that tick and runs again
// to the present at once, so game() always shows the best knowledge. It runs
// at most predictionWindow ticks past the last remote input; then MustHold()
// says it waits (the client shows that the game holds).
//
// A tick is confirmed once both inputs are known and it has run with them;
// confirmed ticks never change. The game's log lines are held while their
// tick is unconfirmed and printed (to the session's GameLog, else standard
// output) when it is confirmed, so that the console shows each tick's lines
// once, in tick order, the same on both sides, whatever was run again.
//
// Time sync: TicksAhead() is how many ticks this side runs on guesses. Both
// sides send theirs; (ours - theirs) / 2 is how many ticks this side is ahead
// of the other, and the side ahead should skip a tick now and then until the
// two are even, or it will keep rolling back more than the other.
//
// Desync: both sides compare ConfirmedHash of the same ticks now and then.
// On a mismatch one side (the host) sends SaveConfirmedState of a tick both
// have confirmed; the other gives the bytes to LoadConfirmedState, which
// runs from that state to the present again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/game.h"
#include "protocol/tick_input.h"
#include "rollback/timeline.h"

// Told of every tick a session runs, each time it runs it (again, after going
// back), with the game as the tick left it; and of each tick once it is
// confirmed, in tick order, after its log lines, with the inputs it ran with
// and whether it ended a game. What a tick shows only for its length (a
// sound's cue) is seen here even when several ticks, or ticks run again, pass
// between two frames.
class TickWatcher {
public:
    virtual void TickRan(int tick, const Game& game) = 0;
    virtual void TickConfirmed(const TickRun& confirmed) = 0;

protected:
    ~TickWatcher() = default;
};

struct RollbackSettings {
    int inputDelay = 2;         // 0 to kMaxInputDelay ticks
    int predictionWindow = 30;  // 1 to kMaxPredictionWindow ticks: a round trip and a half at 300 ms
};

class RollbackSession {
public:
    static constexpr int kMaxInputDelay = 16;
    static constexpr int kMaxPredictionWindow = Timeline::kDepth - 2;
    // Where the game's snapshot starts in SaveConfirmedState's bytes.
    static constexpr size_t kStateHeaderBytes = 5;

    // `localPlayer` is 0 or 1, the other side's the other; both sides give the
    // same seed. Settings out of range are taken to the nearest allowed.
    // `confirmedLog` receives the confirmed ticks' log lines; null prints them.
    RollbackSession(int localPlayer, uint32_t matchSeed, RollbackSettings settings = {},
                    GameLog* confirmedLog = nullptr, TickWatcher* watcher = nullptr);

    // The game as of the present, to draw, and whether it is paused.
    const Game& game() const { return timeline_.game(); }
    bool paused() const { return timeline_.paused(); }
    // The tick AdvanceTick runs next: the number of ticks run so far.
    int CurrentTick() const { return current_; }

    // True while the session has run predictionWindow ticks past the last
    // remote input it has: it must not advance until more arrives.
    bool MustHold() const;
    // Takes the local player's input (a valid one) for tick CurrentTick() +
    // inputDelay and runs tick CurrentTick(). False, doing nothing, while it
    // must hold.
    bool AdvanceTick(TickInput local);

    // The local inputs taken since the last call, in tick order, for the
    // network to send; the ticks before the first delayed input come with the
    // first call. Valid until the next call.
    std::span<const TickedInput> TakeLocalInputs();
    // The other side's inputs, in any order, repeats allowed. Runs again from
    // the earliest tick that was run on a guess that turned out wrong. False,
    // taking none of them, when one is malformed or lies too far ahead to be
    // the other side's: a faulty peer.
    bool AddRemoteInputs(std::span<const TickedInput> inputs);

    // Ticks run past the last remote input: for time sync.
    int TicksAhead() const;
    // Ticks 0 to ConfirmedTicks() - 1 are confirmed.
    int ConfirmedTicks() const { return confirmed_; }
    // The hash (StateHash) of the game after `tick`: a confirmed tick, one of
    // the last Timeline::kDepth run.
    uint64_t ConfirmedHash(int tick) const;

    // The state before `tick`, for the other side: `tick` must be confirmed
    // up to it (tick <= ConfirmedTicks()) and one of the last Timeline::kDepth
    // run. False otherwise. Replaces `out` with the tick (four bytes, little
    // endian), the pause (a byte, 0 or 1) and then WriteSnapshot's bytes.
    bool SaveConfirmedState(int tick, std::vector<uint8_t>& out) const;
    // Takes what the other side's SaveConfirmedState wrote as the truth and
    // runs from it to the present again; the lines of ticks already confirmed
    // are not printed again. False, changing nothing, when the bytes are
    // malformed or the tick is not one this side has confirmed and still holds.
    bool LoadConfirmedState(const uint8_t* data, size_t size);

private:
    static constexpr int kInputRing = 8 * Timeline::kDepth;

    static int InputSlot(int tick) { return tick % kInputRing; }
    TickInput RemoteInput(int tick) const;
    void RunNext();
    void RunAgainFrom(int tick);
    void Confirm();

    Timeline timeline_;
    const int local_;
    const int inputDelay_;
    const int predictionWindow_;
    GameLog* const confirmedLog_;
    TickWatcher* const watcher_;

    int current_ = 0;
    int localEnd_ = 0;    // local inputs are known for the ticks below
    int remoteEnd_ = 0;   // remote inputs are known for all the ticks below
    int confirmed_ = 0;
    TickInput localInputs_[kInputRing];
    TickInput remoteInputs_[kInputRing];
    int remoteTicks_[kInputRing];  // the tick each remote slot holds, -1 for none
    std::vector<TickedInput> outbox_;
    std::vector<TickedInput> taken_;
    GameSnapshot received_;
};
