#include <vector>

#include "platform/gl_surface.h"
#include "platform/process_end.h"
#include "platform/native/sdl_window.h"

namespace {

constexpr double kDefaultRefreshHz = 60.0;

// The game never releases its devices; their GL contexts go when it ends.
std::vector<SDL_GLContext> contexts;

void DeleteContexts() {
    for (SDL_GLContext context : contexts)
        SDL_GL_DeleteContext(context);
    contexts.clear();
}

class SdlGlSurface final : public GlSurface {
public:
    explicit SdlGlSurface(SDL_Window* sdl) : window(sdl) {
        SDL_DisplayMode mode;
        const double hz = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0
                              ? mode.refresh_rate
                              : kDefaultRefreshHz;
        refreshPeriod = static_cast<Uint64>(SDL_GetPerformanceFrequency() / hz);
    }

    void GetDrawableSize(int* width, int* height) const override {
        SDL_GL_GetDrawableSize(window, width, height);
    }

    // Where we pace, the frame is shown as soon as it is drawn and the rest of
    // the refresh period is waited out after it: the next frame then reads its
    // keys as late as it can, and a key shows a frame sooner.
    void Swap() override {
        SDL_GL_SwapWindow(window);
        if (pacing && !driverWaits) {
            WaitForRefresh();
        }
    }

    void SetPacing(bool on) override {
        pacing = on;
        driverWaits = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 && on;
    }

private:
    // Sleeps to about a millisecond before the next refresh and spins the
    // rest. A frame later than a whole period starts the count afresh rather
    // than hurrying to catch up.
    void WaitForRefresh() {
        Uint64 now = SDL_GetPerformanceCounter();
        if (now < deadline) {
            Uint64 milliseconds = (deadline - now) * 1000 / SDL_GetPerformanceFrequency();
            if (milliseconds > 1) {
                SDL_Delay(static_cast<Uint32>(milliseconds - 1));
            }
            while (SDL_GetPerformanceCounter() < deadline) {
            }
        } else if (now - deadline > refreshPeriod) {
            deadline = now;
        }
        deadline += refreshPeriod;
    }

    SDL_Window* window;
    // Pacing where the driver does not wait for the retrace itself.
    bool pacing = true;
    bool driverWaits = false;
    Uint64 refreshPeriod = 0;
    Uint64 deadline = 0;
};

}  // namespace

std::unique_ptr<GlSurface> CreateGlSurface(HWND hWnd, std::string* error) {
    SDL_Window* window = SdlWindowFromHwnd(hWnd);
    if (!window) {
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    const SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        *error = SDL_GetError();
        return nullptr;
    }
    if (contexts.empty()) ReleaseAtProcessEnd(DeleteContexts);
    contexts.push_back(context);
    return std::make_unique<SdlGlSurface>(window);
}
