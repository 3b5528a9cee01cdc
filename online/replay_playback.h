// A finished match played again from its replay file (protocol/replay_file.h):
// the first board dealt from the seed as online play deals it, and both
// seats' inputs applied tick after tick at the game's own tick rate, pauses
// and new games included. It prints the confirmed lines the players printed
// (online/confirmed_lines.h) and, at the last tick, its state hash as the
// players say it on leaving; then it stays on that tick.
#pragma once

#include <functional>
#include <vector>

#include "game/snapshot.h"
#include "online/confirmed_lines.h"
#include "online/sound_cues.h"
#include "protocol/replay_file.h"
#include "rollback/session.h"
#include "rollback/tick_clock.h"

class ReplayPlayback : private GameLog, private TickWatcher {
public:
    // `gameLog` takes the game's lines and `say` the rest; null prints them.
    explicit ReplayPlayback(Replay replay, GameLog* gameLog = nullptr,
                            std::function<void(const char*)> say = nullptr);
    ReplayPlayback(const ReplayPlayback&) = delete;
    ReplayPlayback& operator=(const ReplayPlayback&) = delete;

    // One frame: runs the ticks `elapsedMs` more of real time make due.
    void Turn(unsigned elapsedMs);
    // Says the last tick run and its hash, once, if the end has not said it.
    void Stop();

    bool finished() const { return CurrentTick() == ticks(); }
    int ticks() const { return static_cast<int>(replay_.log.BothTicks()); }
    int CurrentTick() const { return session_.CurrentTick(); }
    uint64_t ConfirmedHash(int tick) const { return session_.ConfirmedHash(tick); }
    bool paused() const { return session_.paused(); }
    // As OnlineMatch::Present: the present game, with this frame's sounds.
    void Present(Game& frame);

private:
    void Line(const char* text) override { lines_.GameLine(text); }
    void TickRan(int tick, const Game& game) override { cues_.Seen(tick, game); }
    void TickConfirmed(const TickRun& confirmed) override;

    Replay replay_;
    ConfirmedLines lines_;
    RollbackSession session_;
    TickClock clock_;
    SoundCues cues_;
    GameSnapshot frame_;
    bool stopped_ = false;
};
