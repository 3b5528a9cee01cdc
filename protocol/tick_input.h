// What one player gives the game for one tick, in the stream of inputs both
// sides of a match exchange: a direction held, and the requests that must
// take effect at the same tick on both sides.
#pragma once

#include <cstdint>

#include "game/direction.h"

// A tick's input flags; a tick takes each of them once, whichever player (or
// both) sent it.
enum InputFlag {
    PAUSE_TOGGLE = 1,  // pause, or go on
    NEW_GAME = 2,      // a fresh board, dealt from NewGameSeed (rollback/); the new game is not paused
    // This player wants another game once this one is over, and says so every
    // tick until it begins: it begins, as NEW_GAME does, at the first tick of
    // a finished game whose inputs from both players carry it.
    REMATCH = 4,
};

struct TickInput {
    uint8_t command = NONE;  // a Direction
    uint8_t flags = 0;    // InputFlags
};

inline bool operator==(const TickInput& l, const TickInput& r) {
    return l.command == r.command && l.flags == r.flags;
}

// What a well-formed input may hold: anything else comes from a faulty or
// hostile peer.
inline bool IsValid(const TickInput& input) {
    return input.command <= NONE && (input.flags & ~(PAUSE_TOGGLE | NEW_GAME | REMATCH)) == 0;
}

struct TickedInput {
    int tick;
    TickInput input;
};
