// Inputs as a player gives them, from a seed: a direction held for a dozen
// ticks or so, sometimes none; at the rates asked for, a pause (let go after
// a while) and a new game.
#pragma once

#include <cstdint>

#include "game/random.h"
#include "protocol/tick_input.h"

class RandomInputs {
public:
    // About once in so many ticks; 0 for never.
    struct Rates {
        unsigned pause = 0;
        unsigned newGame = 0;
    };

    RandomInputs(uint32_t seed, Rates rates) : random_(seed), rates_(rates) {}

    TickInput Next() {
        if (Chance(12)) held_.command = static_cast<uint8_t>(Draw(5));
        TickInput input = held_;
        if (pausedFor_ > 0 && --pausedFor_ == 0) {
            input.flags |= PAUSE_TOGGLE;
        } else if (pausedFor_ == 0 && Chance(rates_.pause)) {
            input.flags |= PAUSE_TOGGLE;
            pausedFor_ = 1 + static_cast<int>(Draw(120));
        }
        if (Chance(rates_.newGame)) input.flags |= NEW_GAME;
        return input;
    }

private:
    unsigned Draw(unsigned below) { return static_cast<unsigned>(random_.Next()) % below; }
    bool Chance(unsigned oneIn) { return oneIn > 0 && Draw(oneIn) == 0; }

    GameRandom random_;
    Rates rates_;
    TickInput held_;
    int pausedFor_ = 0;
};
