// The whole program run through WinMain in the test's process, frame by
// frame: the millisecond clock is the test's and moves on 16 ms a frame, and
// after each frame the test's step looks at the game and at the picture, and
// may press keys or close the window, as a player would between two frames.
// The test program links with --wrap for timeGetTime and Render.
#pragma once

#include <SDL.h>

#include <functional>

#include "tests/app/run_program.h"
#include "tests/render/offscreen.h"

inline constexpr DWORD kFrameMs = 16;

// Runs the program with the command line to its end; step(n) comes after the
// n-th frame (from 1) is drawn, and one of the steps must close the window.
ProgramRun RunFrames(const std::function<void(int frame)>& step, const char* commandLine = "");

// The picture of the frame just drawn.
Pixels LastFrame();

// A press and a release, reaching the window before the next frame.
void PressKey(SDL_Scancode scancode, SDL_Keycode key);
void CloseWindow();
