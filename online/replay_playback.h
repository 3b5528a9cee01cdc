// A finished match played again from its replay file (protocol/replay_file.h):
// the first board dealt from the seed as online play deals it, and both
// seats' inputs applied tick after tick at the game's own tick rate, pauses
// and new games included. It prints the confirmed lines the players printed
// (online/confirmed_lines.h) and, at the last tick, its state hash as the
// players say it on leaving; then it stays on that tick.
#pragma once

#include <functional>

#include "online/known_inputs_player.h"
#include "protocol/replay_file.h"
#include "rollback/tick_clock.h"

class ReplayPlayback {
public:
    // `gameLog` takes the game's lines and `say` the rest; null prints them.
    explicit ReplayPlayback(Replay replay, GameLog* gameLog = nullptr,
                            std::function<void(const char*)> say = nullptr);

    // One frame: runs the ticks `elapsedMs` more of real time make due.
    void Turn(unsigned elapsedMs);
    // Says the last tick run and its hash, once, if the end has not said it.
    void Stop() { player_.Stop(); }

    bool finished() const { return CurrentTick() == ticks(); }
    int ticks() const { return static_cast<int>(replay_.log.BothTicks()); }
    int CurrentTick() const { return player_.CurrentTick(); }
    uint64_t HashAfter(int tick) const { return player_.HashAfter(tick); }
    bool paused() const { return player_.paused(); }
    // As OnlineMatch::Present: the present game, with this frame's sounds.
    void Present(Game& frame) { player_.Present(frame); }

private:
    Replay replay_;
    KnownInputsPlayer player_;
    TickClock clock_;
};
