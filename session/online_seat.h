// A seat in a room online (online/match.h): a room made (host), joined, or a
// quick match. The local player's command goes to the match (the arrow keys,
// else W A S D, the first pad being the arrow keys; or the computer's, when
// `computerSeats` names the local player); P and F2 act for both sides at
// the same tick, and F3 plays on against the computer once the other player
// has left. A menu calls the same, and a rematch once the game is over.
// The seat the server gives is kept in the tab (session/kept_seat.h) until
// the room is left, and the page is told of it (session/online_page_news.h).
#pragma once

#include <array>
#include <optional>
#include <string>

#include "online/match.h"
#include "session/online_page_news.h"
#include "session/play_mode.h"
#include "session/replay_keeper.h"
#include "session/turn_timer.h"

class OnlineSeat final : public PlayMode {
public:
    // The replay goes to `replayPath` (empty: ReplayKeeper's default).
    // `settings.seated` is the seat's keeping in the tab.
    OnlineSeat(OnlineSettings settings, std::array<bool, 2> computerSeats, std::string replayPath);

    void TakeTurn() override;
    void OnKey(WPARAM vk) override;
    // The match runs the game in ticks of its own.
    DWORD GameElapsed(DWORD) const override { return 0; }
    const OnlineStatus* Status() const override { return &match_.status(); }
    // Says the last confirmed tick and its state hash, leaves the room and saves the replay.
    void End() override;
    Game& game() override { return frame_; }

    // The other seat to the computer, once online play cannot go on with
    // them (online/dead_end.h); before that, nothing.
    void PlayOnAgainstComputer() { match_.SeatComputer(); }
    // Another game once this one is over, when the other player wants one too.
    void ChooseRematch() { match_.ChooseRematch(); }

private:
    int LocalCommand();

    const std::array<bool, 2> computerSeats_;
    const int computerLevel_;
    OnlineMatch match_;
    TurnTimer timer_;
    Game frame_;  // the game as drawn: a board of its own until the match has begun
    std::optional<ComputerPlayer> localComputer_;
    ReplayKeeper replay_;
    SeatPageNews page_;
};
