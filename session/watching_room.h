// Watching a room's match online, in no seat (online/spectator.h):
// the keys change nothing of the game. When the room ends, its replay is
// saved at once.
#pragma once

#include <string>

#include "online/spectator.h"
#include "session/online_page_news.h"
#include "session/play_mode.h"
#include "session/replay_keeper.h"
#include "session/turn_timer.h"

class WatchingRoom final : public PlayMode {
public:
    // The replay goes to `replayPath` (empty: ReplayKeeper's default).
    WatchingRoom(ServerAddress server, RoomCode room, std::string replayPath);

    void TakeTurn() override;
    void OnKey(WPARAM) override {}
    // The match runs the game in ticks of its own.
    DWORD GameElapsed(DWORD) const override { return 0; }
    const OnlineStatus* Status() const override { return &match_.status(); }
    // Says the last confirmed tick and its state hash, leaves the room and saves the replay.
    void End() override;
    Game& game() override { return frame_; }

private:
    Spectator match_;
    TurnTimer timer_;
    Game frame_;  // the game as drawn: a board of its own until the match has begun
    ReplayKeeper replay_;
    WatchingPageNews page_;
};
