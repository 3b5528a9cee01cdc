// Loaded into the program under test with LD_PRELOAD: writes to the file that
// ROLVO_PLAY_TIMES names when the program starts a voice, on the monotonic
// clock, and the size of the samples it plays, which tells the effect. The
// call comes from the frame that met the sound event, so the sound tests know
// that frame's time to the microsecond without asking the program.
#include <AL/al.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void alSourcePlay(ALuint source) {
    using Play = void (*)(ALuint);
    static const Play play = reinterpret_cast<Play>(dlsym(RTLD_NEXT, "alSourcePlay"));
    static FILE* const times =
        std::getenv("ROLVO_PLAY_TIMES") ? std::fopen(std::getenv("ROLVO_PLAY_TIMES"), "w") : nullptr;
    if (times) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        ALint buffer = 0;
        ALint size = 0;
        alGetSourcei(source, AL_BUFFER, &buffer);
        alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
        std::fprintf(times, "%lld.%09ld %d\n", static_cast<long long>(now.tv_sec), now.tv_nsec, size);
        std::fflush(times);
    }
    play(source);
}
