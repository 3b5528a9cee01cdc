// Preloaded into a program under measurement (LD_PRELOAD): what it shows and
// when, and when it takes each key, to the file ROLVO_WATCH_FILE names, on
// the monotonic clock in nanoseconds:
//
//   frame NS HASH...   a frame handed to the display at NS, with a hash of
//                      the pixels of each rectangle ROLVO_WATCH_RECTS names
//                      ("x,y,w,h;..." in window pixels from the top left)
//   key NS             a key press taken from SDL (not a repeat)
//
// The rectangles are read from the back buffer just before the swap, so a
// hash changes in the very frame that first shows something new there.
#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

struct Rect {
    int x, y, width, height;
};

long long Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

FILE* Out() {
    static FILE* const file = [] {
        const char* path = std::getenv("ROLVO_WATCH_FILE");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    return file;
}

const std::vector<Rect>& Rects() {
    static const std::vector<Rect> rects = [] {
        std::vector<Rect> found;
        const char* text = std::getenv("ROLVO_WATCH_RECTS");
        Rect rect{};
        int used = 0;
        while (text &&
               std::sscanf(text, "%d,%d,%d,%d%n", &rect.x, &rect.y, &rect.width, &rect.height, &used) == 4) {
            found.push_back(rect);
            text += used;
            text = *text == ';' ? text + 1 : nullptr;
        }
        return found;
    }();
    return rects;
}

// FNV-1a over the rectangle's RGBA bytes.
uint64_t HashRect(const Rect& rect, int drawableHeight, std::vector<uint8_t>& pixels) {
    pixels.resize(static_cast<size_t>(rect.width) * rect.height * 4);
    glReadPixels(rect.x, drawableHeight - rect.y - rect.height, rect.width, rect.height, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    uint64_t hash = 14695981039346656037ULL;
    for (uint8_t byte : pixels)
        hash = (hash ^ byte) * 1099511628211ULL;
    return hash;
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const Swap next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    FILE* out = Out();
    if (!out) {
        next(window);
        return;
    }
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    GLint readFramebuffer = 0, packBuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    static std::vector<uint8_t> pixels;
    std::vector<uint64_t> hashes;
    for (const Rect& rect : Rects())
        hashes.push_back(HashRect(rect, height, pixels));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    next(window);
    std::fprintf(out, "frame %lld", Now());
    for (uint64_t hash : hashes)
        std::fprintf(out, " %016llx", static_cast<unsigned long long>(hash));
    std::fputc('\n', out);
    std::fflush(out);
}

extern "C" int SDL_PollEvent(SDL_Event* event) {
    using Poll = int (*)(SDL_Event*);
    static const Poll poll = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    const int got = poll(event);
    if (got && event && event->type == SDL_KEYDOWN && !event->key.repeat && Out()) {
        std::fprintf(Out(), "key %lld\n", Now());
        std::fflush(Out());
    }
    return got;
}
