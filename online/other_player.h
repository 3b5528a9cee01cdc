// The other player of a match, as the server tells of them: present, away
// with the time they have to come back, or gone; and the news of each change.
#pragma once

#include <cstdint>

#include "online/news.h"
#include "protocol/messages.h"

class OtherPlayer {
public:
    explicit OtherPlayer(News news) : news_(std::move(news)) {}

    int state() const { return state_; }  // a PeerState
    // While they are away: the whole seconds they have left to come back, else 0.
    int secondsLeft(int64_t now) const;

    // As a WELCOME finds them, which is no news.
    void Found(int state) { state_ = state; }
    // The server's word at `now`; `inGame`: a game goes on here that the
    // computer can take their seat in once they have left.
    void Told(int state, int secondsToReturn, int64_t now, bool inGame);

private:
    News news_;
    int state_ = PEER_ABSENT;
    int64_t backBy_ = -1;  // while away, when their seat goes
};
