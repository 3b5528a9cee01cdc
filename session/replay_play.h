// A replay played back (online/replay_playback.h) a turn a frame, at the
// game's own tick rate. The keys change nothing of the game.
#pragma once

#include "online/replay_playback.h"
#include "session/play_mode.h"
#include "session/turn_timer.h"

class ReplayPlay final : public PlayMode {
public:
    explicit ReplayPlay(Replay replay);

    void TakeTurn() override;
    void OnKey(WPARAM) override {}
    // The playback runs the game in ticks of its own.
    DWORD GameElapsed(DWORD) const override { return 0; }
    const OnlineStatus* Status() const override { return &status_; }
    // The last tick said, if the end has not come.
    void End() override { playback_.Stop(); }
    Game& game() override { return frame_; }

private:
    ReplayPlayback playback_;
    TurnTimer timer_;
    Game frame_;
    OnlineStatus status_{.welcomed = true, .link = LINK_UP, .peer = PEER_PRESENT, .replay = true};
};
