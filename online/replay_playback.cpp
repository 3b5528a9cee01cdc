#include "online/replay_playback.h"

namespace {

// Both seats' inputs are known before each tick runs: nothing is guessed or delayed.
RollbackSettings Settled() {
    RollbackSettings settings;
    settings.inputDelay = 0;
    return settings;
}

}  // namespace

ReplayPlayback::ReplayPlayback(Replay replay, GameLog* gameLog, std::function<void(const char*)> say)
    : replay_(std::move(replay)),
      lines_(gameLog, std::move(say)),
      session_(0, replay_.seed, Settled(), static_cast<GameLog*>(this), static_cast<TickWatcher*>(this)) {}

void ReplayPlayback::Turn(unsigned elapsedMs) {
    cues_.StartFrame();
    for (int due = clock_.Advance(elapsedMs); due > 0 && !finished(); --due) {
        const int tick = CurrentTick();
        const TickedInput seat1{tick, replay_.log.At(1, tick)};
        session_.AddRemoteInputs({&seat1, 1});
        session_.AdvanceTick(replay_.log.At(0, tick));
    }
    if (finished()) Stop();
}

void ReplayPlayback::Stop() {
    if (stopped_) return;
    stopped_ = true;
    if (CurrentTick() > 0) lines_.SayHash(CurrentTick() - 1, session_.ConfirmedHash(CurrentTick() - 1));
}

void ReplayPlayback::Present(Game& frame) {
    SaveSnapshot(session_.game(), frame_);
    LoadSnapshot(frame, frame_);
    cues_.Present(frame);
}

void ReplayPlayback::TickConfirmed(const TickRun& confirmed) {
    lines_.Confirmed(confirmed, session_.ConfirmedHash(confirmed.tick));
}
