// The file the test and the program share (ROLVO_DRIVEN_CLOCK), 32-bit words
// the test has made (driven_clock.py). Counts only grow; "taken" is what the
// program has polled from SDL.
//
//    0 posted       ticks the test has posted      3 downs   key presses taken
//    1 taken        ticks the program has taken    4 ups     key releases taken
//    2 turns        idle turns begun               5 taker   the turn that took the last tick
//    8 ...          the ticks, a ring of kRing milliseconds each
// 1032 motions      mouse motions taken         1034 unclicks  mouse button releases taken
// 1033 clicks       mouse button presses taken  1035 wheels    wheel turns taken
// 1036 padsPosted   changes to the pads' words the test has posted
// 1037 padsTaken    of those, the changes whose events the program has polled
// 1038 padsReady    virtual pads attached and opened by the program
// 1040 ...          each virtual pad's kPadWords: its buttons, a bit each in
//                   the order of SDL_GameControllerButton, then its axes in
//                   the order of SDL_GameControllerAxis, as the joystick's
//                   signed values
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>

constexpr int kPosted = 0, kTaken = 1, kTurns = 2, kDowns = 3, kUps = 4, kTaker = 5, kTicks = 8;
constexpr uint32_t kRing = 1024;
constexpr int kMotions = kTicks + kRing, kClicks = kMotions + 1, kUnclicks = kMotions + 2, kWheels = kMotions + 3;
constexpr int kPadsPosted = kMotions + 4, kPadsTaken = kMotions + 5, kPadsReady = kMotions + 6, kPads = kMotions + 8;
constexpr int kPadWords = 1 + SDL_CONTROLLER_AXIS_MAX;
constexpr int kMostPads = 4;
constexpr size_t kWords = kPads + kMostPads * kPadWords;

inline uint32_t* SharedWords() {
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

inline uint32_t Load(int word) {
    return std::atomic_ref<uint32_t>(SharedWords()[word]).load(std::memory_order_acquire);
}

inline void Store(int word, uint32_t value) {
    std::atomic_ref<uint32_t>(SharedWords()[word]).store(value, std::memory_order_release);
}
