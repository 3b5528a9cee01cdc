// Each sound of online play once. The renderer plays the cues it finds in the
// game it draws: events due at 0, which the next update fires and drops. A
// frame of online play may run several ticks, run ticks again after going
// back, or stand paused with a cue still queued, so the cues are taken from
// every tick as it runs and each is kept the first time it is seen, by the
// game time it was queued at, its kind and its cell, and never again.
#pragma once

#include <vector>

#include "game/game.h"

class SoundCues {
public:
    // A frame begins: the cues of the last one are gone.
    void StartFrame();
    // `tick` ran and left `game` so.
    void Seen(int tick, const Game& game);
    // Cues first seen since StartFrame.
    const std::vector<Event>& fresh() const { return fresh_; }
    // `frame` is a copy of the present game to draw: its own cues (seen
    // before) go, this frame's fresh ones come in.
    void Present(Game& frame) const;

private:
    struct Kept {
        int tick;  // when last seen, to forget it once no tick can show it again
        int now;
        Event cue;
    };

    std::vector<Kept> kept_;
    std::vector<Event> fresh_;
    int latestTick_ = 0;
};
