// The millisecond clock wraps around between two idle turns: the whole program
// runs on SDL's offscreen driver with a clock that starts a second before the
// wrap and advances by a fixed step at every reading. Linked with
// --wrap=timeGetTime, so every reading in the program comes from here.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>

#include "app/app.h"
#include "tests/app/run_program.h"

namespace {

constexpr DWORD kStart = 0xFFFFFFFFu - 999;
constexpr DWORD kStep = 16;
constexpr DWORD kRunOnAfterWrap = 500;

struct FakeClock {
    DWORD next = kStart;
    int readings = 0;
    int lastNow = 0;           // the game's clock at the previous reading
    DWORD largestAdvance = 0;  // of the game's clock between two readings
    bool closed = false;
    std::string fault;
};

FakeClock fake;

// The game has been advanced by exactly the time from start-up to the last
// idle turn's reading, and never by more than the time between readings.
void CheckGameClock() {
    if (!g_pGame || fake.readings == 0) return;
    const DWORD advance = static_cast<DWORD>(g_pGame->now) - static_cast<DWORD>(fake.lastNow);
    fake.largestAdvance = std::max(fake.largestAdvance, advance);
    fake.lastNow = g_pGame->now;
    if (fake.fault.empty() && static_cast<DWORD>(g_pGame->now) != g_lastTime - kStart)
        fake.fault = "game clock " + std::to_string(static_cast<DWORD>(g_pGame->now)) + " at reading " +
                     std::to_string(fake.readings) + ", last turn at " + std::to_string(g_lastTime);
}

// Half a second after the wrap the player closes the window.
void CloseOnceWellPastTheWrap() {
    if (fake.closed || g_lastTime < kRunOnAfterWrap || g_lastTime >= kStart) return;
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    fake.closed = SDL_PushEvent(&event) == 1;
}

}  // namespace

// timeGetTime, by its mangled name, which holds only for this signature.
static_assert(std::is_same_v<decltype(timeGetTime), DWORD()>);
extern "C" DWORD __wrap__Z11timeGetTimev() {
    CheckGameClock();
    CloseOnceWellPastTheWrap();
    ++fake.readings;
    const DWORD reading = fake.next;
    fake.next += kStep;
    return reading;
}

namespace {

TEST(ClockWrap, TurnsAcrossTheWrapPassTheSmallDifference) {
    const ProgramRun run = RunProgram();
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(fake.closed) << "the loop never reached the end of the test's time";
    EXPECT_EQ(fake.fault, "");
    EXPECT_GT(fake.largestAdvance, 0u);
    EXPECT_LE(fake.largestAdvance, 100u) << "an idle turn passed more than the time since the last one";

    // The report's elapsed time is the unsigned difference too.
    char elapsed[64];
    std::snprintf(elapsed, sizeof elapsed, "Elapsed Time: %fs\n", (g_lastTime - kStart) / 1000.0);
    EXPECT_NE(run.out.find(elapsed), std::string::npos) << run.out.substr(run.out.rfind("Total frames"));
    EXPECT_LT(g_lastTime - kStart, 5000u);
}

}  // namespace
