#include "online/sound_cues.h"

#include <algorithm>

#include "rollback/timeline.h"

namespace {

bool IsCue(const Event& e) { return e.due == 0; }

bool SameCue(const Event& l, const Event& r) {
    return l.kind == r.kind && l.x == r.x && l.y == r.y && l.a == r.a && l.b == r.b;
}

}  // namespace

void SoundCues::StartFrame() {
    fresh_.clear();
    // A tick further back than a session goes never runs again.
    const int oldest = latestTick_ - Timeline::kDepth - 1;
    std::erase_if(kept_, [&](const Kept& k) { return k.tick < oldest; });
}

void SoundCues::Seen(int tick, const Game& game) {
    latestTick_ = std::max(latestTick_, tick);
    for (const Event& e : game.events) {
        if (!IsCue(e)) continue;
        const auto known = std::find_if(kept_.begin(), kept_.end(),
                                        [&](const Kept& k) { return k.now == game.now && SameCue(k.cue, e); });
        if (known != kept_.end()) {
            known->tick = std::max(known->tick, tick);
            continue;
        }
        kept_.push_back({tick, game.now, e});
        fresh_.push_back(e);
    }
}

void SoundCues::Present(Game& frame) const {
    std::erase_if(frame.events, IsCue);
    frame.events.insert(frame.events.end(), fresh_.begin(), fresh_.end());
}
