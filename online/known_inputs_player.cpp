/*
 * Feeds logged input pairs to the timeline a tick at a time, and after each hands the result to
 * the sound cues and the confirmed lines, so both get the ticks in order.
 */
#include "online/known_inputs_player.h"

#include <algorithm>

KnownInputsPlayer::KnownInputsPlayer(uint32_t seed, GameLog* gameLog, std::function<void(const char*)> say)
    : timeline_(seed), lines_(gameLog, std::move(say)) {}

int KnownInputsPlayer::RunUpTo(const MatchLog& log, size_t end) {
    const int first = CurrentTick();
    const int last = static_cast<int>(std::min(end, log.BothTicks()));
    for (int tick = first; tick < last; ++tick) {
        timeline_.Run({log.At(0, tick), log.At(1, tick)});
        cues_.Seen(tick, timeline_.game());
        timeline_.Print(tick, this);
        lines_.Confirmed(timeline_.Ran(tick), HashAfter(tick));
    }
    // `end` may lie behind the present: 5 with 8 ticks run gives 5 - 8 = -3, told as 0.
    return std::max(last - first, 0);
}

void KnownInputsPlayer::Present(Game& frame) {
    SaveSnapshot(timeline_.game(), frame_);
    LoadSnapshot(frame, frame_);
    cues_.Present(frame);
}

void KnownInputsPlayer::Stop() {
    if (stopped_) return;
    stopped_ = true;
    if (CurrentTick() > 0) lines_.SayHash(CurrentTick() - 1, HashAfter(CurrentTick() - 1));
}
