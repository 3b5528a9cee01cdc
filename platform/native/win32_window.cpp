#include "platform/native/sdl_window.h"
#include "platform/win32_class.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <deque>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/process_end.h"

namespace {

struct Window {
    HWND handle;
    SDL_Window* sdl;
    WNDPROC proc;
    ATOM classAtom;
    DWORD style;     // as CreateWindowExA or SetWindowLongPtrA last gave it
    RECT frame;      // outer rectangle asked for, frame included
    bool shown;      // shown at least once
    bool fitted;     // the client was sized to the window manager's frame
    bool minimized;  // as last reported by SDL
};

// The window module's whole state. Window procedures may create and destroy
// windows, so no reference into `windows` is held across a call of one.
struct WindowSystem {
    std::vector<Window> windows;
    // Posted and translated messages, oldest first, each with its extra information.
    std::deque<std::pair<MSG, LPARAM>> queue;
    LPARAM extraInfo = 0;  // of the message last retrieved
    DWORD messageTime = 0;  // when the message last retrieved was posted
    uintptr_t lastHandle = kDesktopHandle;
    bool closesAtProcessEnd = false;
};

WindowSystem state;

HWND ToHandle(uintptr_t value) {
    return reinterpret_cast<HWND>(value);
}

Window* LookUp(HWND hWnd) {
    for (Window& window : state.windows) {
        if (window.handle == hWnd) return &window;
    }
    return nullptr;
}

Window* LookUpSdl(Uint32 windowId) {
    for (Window& window : state.windows) {
        if (SDL_GetWindowID(window.sdl) == windowId) return &window;
    }
    return nullptr;
}

// The game leaves SDL running when it ends, and its window too after a
// start-up failure. No window procedure hears of their end.
void CloseVideo() {
    for (const Window& window : state.windows)
        SDL_DestroyWindow(window.sdl);
    state.windows.clear();
    state.queue.clear();
    SDL_Quit();
}

// SDL would fall back to its invisible offscreen driver when there is no
// display; a window nobody can see is worse than the failure Windows reports.
// Tests ask for the offscreen driver through SDL_VIDEODRIVER.
bool StartVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A finger comes as a pointer message alone, as on Windows.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (!SDL_getenv("SDL_VIDEODRIVER")) {
        std::string drivers;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            const char* name = SDL_GetVideoDriver(i);
            if (IsInvisibleVideoDriver(name)) continue;
            if (!drivers.empty()) drivers += ',';
            drivers += name;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "CreateWindowExA: %s\n", SDL_GetError());
        return false;
    }
    StartGamepads();
    if (!state.closesAtProcessEnd) {
        ReleaseAtProcessEnd(CloseVideo);
        state.closesAtProcessEnd = true;
    }
    return true;
}

RECT ClientRect(const Window& window) {
    // A minimised window has an empty client area, as on Windows.
    if (window.minimized) return {0, 0, 0, 0};
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window.sdl, &width, &height);
    return {0, 0, width, height};
}

LPARAM SizeParam(const Window& window) {
    const RECT client = ClientRect(window);
    return MAKELPARAM(client.right, client.bottom);
}

void Post(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LPARAM extraInfo = 0) {
    state.queue.push_back({{hWnd, message, wParam, lParam, timeGetTime(), {}}, extraInfo});
}

// The frame's size is known only once the window manager has framed the
// shown window, which it does after SDL_ShowWindow returns; the first window
// events after that carry it. Then, once, the client shrinks so that the
// outer size is the one asked for; SDL reports the new size as an event.
// Without a window manager there is no frame and nothing to fit.
void FitFrame(Window& window) {
    if (!window.shown || window.fitted) return;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window.sdl, &top, &left, &bottom, &right) != 0) return;
    if (top == 0 && left == 0 && bottom == 0 && right == 0) return;
    window.fitted = true;
    const RECT& frame = window.frame;
    SDL_SetWindowSize(window.sdl, std::max(1, frame.right - frame.left - left - right),
                      std::max(1, frame.bottom - frame.top - top - bottom));
    SDL_SetWindowPosition(window.sdl, frame.left + left, frame.top + top);
}

// A pad's keys go to the game's window, as the keyboard's do to the focused one.
void TranslateGamepad(const SDL_Event& event) {
    std::vector<KeyChange> changes;
    TranslateGamepadEvent(event, &changes);
    if (state.windows.empty()) return;
    for (const KeyChange& change : changes)
        Post(state.windows.front().handle, change.Message(), change.vk, change.Flags(), kPadKeySignature);
}

void TranslateMouse(const SDL_Event& event) {
    InputMessage mouse;
    if (!TranslateMouseEvent(event, &mouse)) return;
    const Window* window = LookUpSdl(mouse.windowId);
    if (window) Post(window->handle, mouse.message, mouse.wParam, mouse.lParam);
}

void TranslateFinger(const SDL_Event& event) {
    InputMessage pointer;
    if (!TranslateFingerEvent(event, &pointer)) return;
    const Window* window = LookUpSdl(pointer.windowId);
    if (window) Post(window->handle, pointer.message, pointer.wParam, pointer.lParam);
}

void TranslateKey(const SDL_KeyboardEvent& event) {
    const Window* window = LookUpSdl(event.windowID);
    const WPARAM vk = VirtualKeyFromSdl(event.keysym);
    if (!window || vk == 0) return;
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    // Alt makes a system key, except with Ctrl (AltGr); F10 always does.
    const bool system = vk == VK_F10 || ((alt || vk == VK_MENU) && !(event.keysym.mod & KMOD_CTRL));
    DWORD flags = 1;  // repeat count
    if (alt) flags |= 1u << 29;
    if (event.state == SDL_RELEASED) {
        flags |= 3u << 30;  // was down, now released
        Post(window->handle, system ? WM_SYSKEYUP : WM_KEYUP, vk, flags);
    } else {
        if (event.repeat) flags |= 1u << 30;
        Post(window->handle, system ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, flags);
        if (IsPasteKey(event.keysym)) Post(window->handle, WM_PASTE, 0, 0);
    }
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    Window* window = LookUpSdl(event.windowID);
    if (!window) return;
    FitFrame(*window);
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Post(window->handle, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            window->minimized = true;
            Post(window->handle, WM_SIZE, SIZE_MINIMIZED, SizeParam(*window));
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            window->minimized = false;
            Post(window->handle, WM_SIZE, SIZE_MAXIMIZED, SizeParam(*window));
            break;
        case SDL_WINDOWEVENT_RESTORED:
            window->minimized = false;
            Post(window->handle, WM_SIZE, SIZE_RESTORED, SizeParam(*window));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            const bool maximized = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
            Post(window->handle, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, SizeParam(*window));
            break;
        }
        default:
            break;
    }
}

void Translate(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        TranslateKey(event.key);
    } else if (event.type >= SDL_MOUSEMOTION && event.type <= SDL_MOUSEWHEEL) {
        TranslateMouse(event);
    } else if (event.type == SDL_FINGERDOWN || event.type == SDL_FINGERUP || event.type == SDL_FINGERMOTION) {
        TranslateFinger(event);
    } else if (event.type == SDL_WINDOWEVENT) {
        TranslateWindowEvent(event.window);
    } else if (event.type >= SDL_CONTROLLERAXISMOTION && event.type <= SDL_CONTROLLERDEVICEREMAPPED) {
        TranslateGamepad(event);
    }
}

void Destroy(HWND hWnd) {
    const Window* window = LookUp(hWnd);
    if (!window) return;
    window->proc(hWnd, WM_DESTROY, 0, 0);
    window = LookUp(hWnd);
    if (!window) return;
    SDL_DestroyWindow(window->sdl);
    std::erase_if(state.windows, [&](const Window& w) { return w.handle == hWnd; });
    std::erase_if(state.queue, [&](const auto& queued) { return queued.first.hwnd == hWnd; });
}

}  // namespace

bool IsInvisibleVideoDriver(const char* name) {
    for (const char* invisible : {"offscreen", "dummy", "evdev"}) {
        if (SDL_strcasecmp(name, invisible) == 0) return true;
    }
    return false;
}

SDL_Window* SdlWindowFromHwnd(HWND hWnd) {
    const Window* window = LookUp(hWnd);
    return window ? window->sdl : nullptr;
}

DWORD* StyleOfWindow(HWND hWnd) {
    Window* window = LookUp(hWnd);
    return window ? &window->style : nullptr;
}

void PlaceWindowFrame(HWND hWnd, const RECT& frame) {
    Window* window = LookUp(hWnd);
    if (!window) return;
    window->frame = frame;
    window->fitted = false;
    SDL_SetWindowSize(window->sdl, std::max<LONG>(1, frame.right - frame.left),
                      std::max<LONG>(1, frame.bottom - frame.top));
    SDL_SetWindowPosition(window->sdl, frame.left, frame.top);
    FitFrame(*window);
}

bool AnyWindowOfClass(ATOM atom) {
    return std::any_of(state.windows.begin(), state.windows.end(),
                       [&](const Window& w) { return w.classAtom == atom; });
}

HWND CreateWindowExA(DWORD, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth,
                     int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID) {
    WindowClassInfo windowClass;
    if (!FindWindowClass(lpClassName, hInstance, &windowClass)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if ((hWndParent && hWndParent != GetDesktopWindow()) || hMenu) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const WNDPROC proc = windowClass.proc;
    const ATOM atom = windowClass.atom;
    if (!StartVideo()) {
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return nullptr;
    }
    // The visual is fixed when the window is made: the Direct3D device wants
    // a back buffer and a 16-bit depth buffer.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* sdl =
        SDL_CreateWindow(lpWindowName ? lpWindowName : "", x, y, std::max(1, nWidth), std::max(1, nHeight),
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!sdl) {
        std::fprintf(stderr, "CreateWindowExA: %s\n", SDL_GetError());
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return nullptr;
    }
    const HWND hWnd = ToHandle(++state.lastHandle);
    state.windows.push_back(
        {hWnd, sdl, proc, atom, dwStyle, {x, y, x + nWidth, y + nHeight}, false, false, false});
    proc(hWnd, WM_SIZE, SIZE_RESTORED, SizeParam(state.windows.back()));
    return hWnd;
}

BOOL ShowWindow(HWND hWnd, int) {
    Window* window = LookUp(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const bool wasVisible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
    SDL_ShowWindow(window->sdl);
    window->shown = true;
    return wasVisible;
}

// Nothing is painted through messages: the client area belongs to the device.
BOOL UpdateWindow(HWND hWnd) {
    if (!LookUp(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, RECT* lpRect) {
    const Window* window = LookUp(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *lpRect = ClientRect(*window);
    return TRUE;
}

// Without a window manager's frame, or before it is known, the client's.
BOOL GetWindowRect(HWND hWnd, RECT* lpRect) {
    const Window* window = LookUp(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &width, &height);
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right);
    *lpRect = {x - left, y - top, x + width + right, y + height + bottom};
    return TRUE;
}

BOOL PeekMessageA(MSG* lpMsg, [[maybe_unused]] HWND hWnd, [[maybe_unused]] UINT wMsgFilterMin,
                  [[maybe_unused]] UINT wMsgFilterMax, UINT wRemoveMsg) {
    assert(!hWnd && wMsgFilterMin == 0 && wMsgFilterMax == 0);
    SDL_Event event;
    while (state.queue.empty() && SDL_PollEvent(&event))
        Translate(event);
    if (state.queue.empty()) return FALSE;
    std::tie(*lpMsg, state.extraInfo) = state.queue.front();
    state.messageTime = lpMsg->time;
    if (wRemoveMsg & PM_REMOVE) state.queue.pop_front();
    return TRUE;
}

LPARAM GetMessageExtraInfo() {
    return state.extraInfo;
}

LONG GetMessageTime() {
    return static_cast<LONG>(state.messageTime);
}

LRESULT DispatchMessageA(const MSG* lpMsg) {
    const Window* window = LookUp(lpMsg->hwnd);
    if (!window) return 0;
    return window->proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT DefWindowProcA(HWND hWnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) Destroy(hWnd);
    return 0;
}

void PostQuitMessage(int nExitCode) {
    Post(nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0);
}
