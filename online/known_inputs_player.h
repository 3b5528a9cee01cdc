// A match played from inputs both seats have already given: each tick run
// once, in order, straight on a timeline, with nothing guessed and nothing
// run again. A spectator and a replay follow a match so. It prints the
// confirmed lines the players print (online/confirmed_lines.h) and keeps the
// sounds of the ticks it runs for the frame that draws them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/snapshot.h"
#include "online/confirmed_lines.h"
#include "online/sound_cues.h"
#include "protocol/match_log.h"
#include "rollback/timeline.h"

class KnownInputsPlayer final : private GameLog {
public:
    // The first game is dealt from `seed`. `gameLog` takes the game's lines
    // and `say` the rest; null prints them on standard output.
    KnownInputsPlayer(uint32_t seed, GameLog* gameLog, std::function<void(const char*)> say);
    KnownInputsPlayer(const KnownInputsPlayer&) = delete;
    KnownInputsPlayer& operator=(const KnownInputsPlayer&) = delete;

    // A frame begins: the sounds of the ticks run from here on are its fresh ones.
    void StartFrame() { cues_.StartFrame(); }
    // Runs the ticks from CurrentTick() up to `end`, as far as both seats'
    // inputs in `log` go. Returns how many ran.
    int RunUpTo(const MatchLog& log, size_t end);

    // The ticks run so far, which is the tick RunUpTo runs next.
    int CurrentTick() const { return timeline_.next(); }
    // The state hash after `tick`, one of the last Timeline::kDepth run.
    uint64_t HashAfter(int tick) const { return timeline_.HashBefore(tick + 1); }
    bool paused() const { return timeline_.paused(); }
    const Game& game() const { return timeline_.game(); }
    // As OnlineMatch::Present: `frame` becomes the present game, with the
    // sounds first seen this frame and without those seen before.
    void Present(Game& frame);
    const std::vector<Event>& freshSounds() const { return cues_.fresh(); }

    // Says the last tick run and its hash, once, if the end has not said it.
    void Stop();

private:
    void Line(const char* text) override { lines_.GameLine(text); }

    Timeline timeline_;
    ConfirmedLines lines_;
    SoundCues cues_;
    GameSnapshot frame_;
    bool stopped_ = false;
};
