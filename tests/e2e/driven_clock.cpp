// Loaded into the program under test with LD_PRELOAD: the program's
// millisecond clock (SDL_GetTicks64, which timeGetTime reads) moves only when
// the test posts a tick, one tick to each idle turn, and the test sees when
// the program has taken each key, mouse event and pad change from SDL.
// ROLVO_DRIVEN_CLOCK names the file both share (driven_words.h).
//
// An idle turn begins when the message loop finds no message: SDL_PollEvent
// has just come back empty, and the turn reads the clock first. Other reads
// (a message's time) see the clock as it stands.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdint>

#include "tests/e2e/driven_words.h"
#include "tests/e2e/virtual_pads.h"

namespace {

uint64_t now = 0;
bool turnBegins = false;

// The word that counts the event, or -1 for one nobody counts.
int CountingWord(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            return event.key.repeat ? -1 : kDowns;
        case SDL_KEYUP:
            return kUps;
        case SDL_MOUSEMOTION:
            return kMotions;
        case SDL_MOUSEBUTTONDOWN:
            return kClicks;
        case SDL_MOUSEBUTTONUP:
            return kUnclicks;
        case SDL_MOUSEWHEEL:
            return kWheels;
        default:
            return -1;
    }
}

}  // namespace

extern "C" Uint64 SDL_GetTicks64() {
    if (!turnBegins) return now;
    turnBegins = false;
    const uint32_t taken = Load(kTaken);
    if (taken != Load(kPosted)) {
        now += Load(kTicks + taken % kRing);
        Store(kTaker, Load(kTurns) + 1);
        Store(kTaken, taken + 1);
    }
    Store(kTurns, Load(kTurns) + 1);
    return now;
}

extern "C" int SDL_PollEvent(SDL_Event* event) {
    using Poll = int (*)(SDL_Event*);
    static const Poll poll = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    const int got = poll(event);
    if (!got) {
        turnBegins = true;
        TakePadChanges();
    } else if (event) {
        const int word = CountingWord(*event);
        if (word >= 0) Store(word, Load(word) + 1);
    }
    return got;
}
