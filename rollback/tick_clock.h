// Game time in fixed ticks, whatever the frame rate: a slow frame runs more
// than one tick, a fast one may run none, and the rest of a frame's time
// carries over to the next.
#pragma once

// Both sides of a match update their games by this much, tick after tick.
constexpr unsigned kTickMs = 16;

class TickClock {
public:
    // The ticks due after another `elapsedMs` of real time.
    int Advance(unsigned elapsedMs) {
        const unsigned long long total = carriedMs_ + elapsedMs;
        carriedMs_ = static_cast<unsigned>(total % kTickMs);
        return static_cast<int>(total / kTickMs);
    }

private:
    unsigned carriedMs_ = 0;
};
