// Preloaded into a program under measurement (LD_PRELOAD): on its first
// SDL_GL_SwapWindow, once the frame is handed over, writes the monotonic clock
// in nanoseconds to the file named by ROLVO_FIRST_SWAP_FILE. Every call goes
// on to SDL's own.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_GL_SwapWindow(void* window) {
    using Swap = void (*)(void*);
    static const Swap next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static bool stamped = false;
    next(window);
    if (stamped) return;
    stamped = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* path = std::getenv("ROLVO_FIRST_SWAP_FILE")) {
        if (FILE* file = std::fopen(path, "w")) {
            std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fclose(file);
        }
    }
}
