#include <emscripten.h>

#include "platform/html5/sound_output.h"

// emscripten's OpenAL keeps the Web Audio context of each of its contexts in
// AL.contexts, by the number its ALCcontext pointer carries.
// clang-format off
EM_JS(int, AudioContextRunning, (ALCcontext* context), {
    const entry = AL.contexts[context];
    return entry && entry.audioCtx.state === "running";
});
// clang-format on

bool SoundOutputRunning(ALCcontext* context) {
    return AudioContextRunning(context) != 0;
}

// clang-format off
EM_JS(void, ResumeAudioContexts, (), {
    if (typeof AL === "undefined") return;
    for (const entry of Object.values(AL.contexts)) {
        if (entry.audioCtx.state !== "running") entry.audioCtx.resume();
    }
});
// clang-format on

void ResumeSoundOutput() {
    ResumeAudioContexts();
}
