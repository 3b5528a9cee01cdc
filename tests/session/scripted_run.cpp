/*
 * Drives the whole program from a test by standing in for its clock and wrapping its drawing.
 * RunFrames stores the step and enters the program; each wrapped Render then draws, moves the
 * clock and calls the step with the frame's number. Key and window events go into SDL's queue,
 * where the program finds them as it would a player's. The clock and the frame count are shared by
 * the process and are not reset between runs.
 */
#include "tests/session/scripted_run.h"

#include <type_traits>

#include "platform/d3d9_ext.h"
#include "render/render.h"

namespace {

DWORD fakeNow = 1000;
int frames = 0;
std::function<void(int)> onFrame;

void Push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

Uint32 WindowId() {
    return SDL_GetWindowID(SDL_GL_GetCurrentWindow());
}

}  // namespace

// The functions by their mangled names, which hold only for these signatures.
static_assert(std::is_same_v<decltype(timeGetTime), DWORD()>);
static_assert(std::is_same_v<decltype(Render), void()>);
extern "C" void __real__Z6Renderv();

extern "C" DWORD __wrap__Z11timeGetTimev() {
    return fakeNow;
}

extern "C" void __wrap__Z6Renderv() {
    // The test's time is its own: frames need not wait for the display.
    if (frames == 0) SetPresentPacing(g_pd3dDevice, false);
    __real__Z6Renderv();
    // The clock moves after the drawing and before the step: in the step of frame 1 it reads 1016,
    // though the picture was drawn at 1000.
    fakeNow += kFrameMs;
    onFrame(++frames);
}

ProgramRun RunFrames(const std::function<void(int frame)>& step, const char* commandLine) {
    onFrame = step;
    return RunProgram(commandLine);
}

Pixels LastFrame() {
    return ReadPixels(g_pd3dDevice);
}

void PressKey(SDL_Scancode scancode, SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.key.type = type;
        event.key.windowID = WindowId();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym = {scancode, key, KMOD_NONE, 0};
        Push(event);
    }
}

void CloseWindow() {
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.windowID = WindowId();
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(event);
}
