// The page's sound output, emscripten's OpenAL over Web Audio, for the
// modules of the browser backend.
#pragma once

#include <AL/alc.h>

// Whether the context's Web Audio context runs. The browser keeps it
// suspended until a key press or a click lets it start.
bool SoundOutputRunning(ALCcontext* context);

// Starts every Web Audio context not yet running; called while a key press
// is handled, the moment the browser allows it. emscripten's OpenAL tries
// only at the page's first key press, which may be one that does not count
// (Escape, say), and then never again.
void ResumeSoundOutput();
