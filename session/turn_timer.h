// The real time between a mode's turns, for the modes that run ticks of their
// own: from the mode's start to its first turn, and from each turn to the next.
#pragma once

#include "platform/win32.h"

class TurnTimer {
public:
    TurnTimer() : last_(timeGetTime()) {}

    // The milliseconds since the last call (or the start).
    DWORD Elapsed() {
        const DWORD now = timeGetTime();
        const DWORD elapsed = now - last_;
        last_ = now;
        return elapsed;
    }

private:
    DWORD last_;
};
