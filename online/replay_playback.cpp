#include "online/replay_playback.h"

ReplayPlayback::ReplayPlayback(Replay replay, GameLog* gameLog, std::function<void(const char*)> say)
    : replay_(std::move(replay)), player_(replay_.seed, gameLog, std::move(say)) {}

void ReplayPlayback::Turn(unsigned elapsedMs) {
    player_.StartFrame();
    player_.RunUpTo(replay_.log, CurrentTick() + clock_.Advance(elapsedMs));
    if (finished()) Stop();
}
