/*
 * Turns the server's word on the other player into a state, a deadline and news told only on a
 * change.
 */
#include "online/other_player.h"

#include <algorithm>

#include "online/status.h"

int OtherPlayer::secondsLeft(int64_t now) const {
    // Adding 999 rounds up: 1500 ms left give 2499 / 1000 = 2 s, so 0 comes only once the time is
    // out.
    return state_ == PEER_AWAY && backBy_ >= 0 ? static_cast<int>(std::max<int64_t>(0, backBy_ - now + 999) / 1000) : 0;
}

void OtherPlayer::Told(int state, int secondsToReturn, int64_t now, bool inGame) {
    // Comes before the return below, so a repeated away moves the deadline without news.
    if (state == PEER_AWAY) backBy_ = secondsToReturn > 0 ? now + secondsToReturn * 1000 : -1;
    if (state == state_) return;
    if (state == PEER_PRESENT && state_ == PEER_ABSENT) news_("The other player joined");
    if (state == PEER_PRESENT && state_ == PEER_AWAY) news_("The other player is back");
    if (state == PEER_AWAY) {
        if (secondsToReturn > 0)
            news_("The other player dropped out; they have %d s to come back", secondsToReturn);
        else
            news_("The other player dropped out");
    }
    if (state == PEER_GONE) {
        news_("%s", kOtherPlayerLeft);
        if (inGame) news_("F3: the computer takes their seat");
    }
    state_ = state;
}
