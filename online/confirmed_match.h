// What a side that follows a match online knows for good, a player's or a
// spectator's: where the match stands and both seats' inputs of its confirmed
// ticks, from which the program keeps the match's replay file.
#pragma once

#include "online/status.h"
#include "protocol/replay_file.h"

class ConfirmedMatch {
public:
    virtual const OnlineStatus& status() const = 0;
    virtual int ConfirmedTicks() const = 0;
    // The match so far as a replay file holds it, from tick 0.
    virtual Replay ConfirmedReplay() const = 0;

protected:
    ~ConfirmedMatch() = default;
};
