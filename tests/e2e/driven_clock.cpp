// Loaded into the program under test with LD_PRELOAD: the program's
// millisecond clock (SDL_GetTicks64, which timeGetTime reads) moves only when
// the test posts a tick, one tick to each idle turn, and the test sees when
// the program has taken each key from SDL. ROLVO_DRIVEN_CLOCK names the file
// both share, 32-bit words the test has made (driven_clock.py):
//
//   0 posted   ticks the test has posted      3 downs  key presses taken
//   1 taken    ticks the program has taken    4 ups    key releases taken
//   2 turns    idle turns begun               5 taker  the turn that took the last tick
//   8 ...      the ticks, a ring of kRing milliseconds each
//
// An idle turn begins when the message loop finds no message: SDL_PollEvent
// has just come back empty, and the turn reads the clock first. Other reads
// (a message's time) see the clock as it stands.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kPosted = 0, kTaken = 1, kTurns = 2, kDowns = 3, kUps = 4, kTaker = 5, kTicks = 8;
constexpr uint32_t kRing = 1024;
constexpr size_t kWords = kTicks + kRing;

uint32_t* Shared() {
    static uint32_t* const words = [] {
        const char* path = std::getenv("ROLVO_DRIVEN_CLOCK");
        const int fd = path ? open(path, O_RDWR) : -1;
        void* map =
            fd >= 0 ? mmap(nullptr, kWords * 4, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
        if (map == MAP_FAILED) {
            std::fprintf(stderr, "driven_clock: no shared file in ROLVO_DRIVEN_CLOCK\n");
            std::abort();
        }
        close(fd);
        return static_cast<uint32_t*>(map);
    }();
    return words;
}

uint32_t Load(int word) {
    return std::atomic_ref<uint32_t>(Shared()[word]).load(std::memory_order_acquire);
}

void Store(int word, uint32_t value) {
    std::atomic_ref<uint32_t>(Shared()[word]).store(value, std::memory_order_release);
}

uint64_t now = 0;
bool turnBegins = false;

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
    } else if (event && event->type == SDL_KEYDOWN && !event->key.repeat) {
        Store(kDowns, Load(kDowns) + 1);
    } else if (event && event->type == SDL_KEYUP) {
        Store(kUps, Load(kUps) + 1);
    }
    return got;
}
