#include "session/replay_play.h"

#include "game/constants.h"
#include "rollback/timeline.h"

ReplayPlay::ReplayPlay(Replay replay)
    : playback_(std::move(replay)), frame_(0, kBoardSize, Timeline::kPlayers, 0u) {}

void ReplayPlay::TakeTurn() {
    playback_.Turn(timer_.Elapsed());
    status_.paused = playback_.paused();
    playback_.Present(frame_);
}
