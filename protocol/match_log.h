// Both seats' inputs of one match, by tick from 0, as far as each is known:
// what the server logs of a room, what a player and a spectator know of the
// match, and what a replay file holds. Inputs come in runs of consecutive
// ticks, as an INPUTS message carries them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/messages.h"

enum RunVerdict {
    RUN_TAKEN,      // every tick of it is held now
    RUN_GAP,        // it starts past the ticks held: some are missing before it
    RUN_DISAGREES,  // a tick held already had another input
    RUN_TOO_LONG    // it ends past kMaxMatchTicks
};

class MatchLog {
public:
    // How many ticks of the seat's inputs are held, from tick 0.
    size_t Ticks(int seat) const { return seats_[seat].size(); }
    // The ticks both seats' inputs are held for.
    size_t BothTicks() const;
    std::span<const TickInput> Inputs(int seat) const { return seats_[seat]; }
    TickInput At(int seat, size_t tick) const { return seats_[seat][tick]; }
    // Both seats' flags of a tick both are held for.
    int Flags(size_t tick) const { return seats_[0][tick].flags | seats_[1][tick].flags; }

    // One seat's inputs for the ticks from `firstTick` on. Ticks already held
    // may come again (a log sent anew after a reconnection) and must agree;
    // the new ones are taken. Anything but RUN_TAKEN leaves the log as it was.
    RunVerdict Add(int seat, size_t firstTick, std::span<const TickInput> run);
    RunVerdict Add(int seat, TickInput next) { return Add(seat, Ticks(seat), {&next, 1}); }

    // The seat's inputs from `from` up to `end` (at most Ticks), as far as one
    // message holds them: at most kMaxInputsPerMessage, and at least one when
    // from < end. `senderTick` is the sender's tick, for time sync.
    InputsMessage Message(int seat, size_t from, size_t end, uint32_t senderTick) const;

    // The first `ticks` ticks of both seats (those held of them).
    MatchLog Head(size_t ticks) const;

    bool operator==(const MatchLog&) const = default;

private:
    std::array<std::vector<TickInput>, kSeats> seats_;
};
