#include <emscripten.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <deque>
#include <set>
#include <tuple>
#include <utility>

#include "platform/html5/canvas_window.h"
#include "platform/html5/sound_output.h"
#include "platform/win32_class.h"

// clang-format off
EM_ASYNC_JS(void, WaitForAnimationFrame, (), {
    await new Promise(resolve => requestAnimationFrame(resolve));
});
// clang-format on

// The page lays the canvas out as large as it fits at the window's shape:
// the size asked for is only its width to height. False where the page has
// no such canvas.
// clang-format off
EM_JS(bool, ShapeCanvas, (const char* selector, int width, int height), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) return false;
    canvas.style.setProperty("--window-width", width);
    canvas.style.setProperty("--window-height", height);
    return true;
});
// clang-format on

// The page keeps the canvas hidden until the window is first shown, as a new
// window is; shown, it takes the keyboard, as a window shown active does.
// clang-format off
EM_JS(void, ShowCanvas, (const char* selector), {
    const canvas = document.querySelector(UTF8ToString(selector));
    canvas.style.visibility = "visible";
    canvas.focus({preventScroll: true});
});
// clang-format on

namespace {

// The function keys the browser keeps: reload, full screen, its tools.
constexpr WPARAM VK_F5 = 0x74;
constexpr WPARAM VK_F11 = 0x7A;
constexpr WPARAM VK_F12 = 0x7B;

struct Window {
    HWND handle = nullptr;  // null while the canvas is no window
    WNDPROC proc = nullptr;
    ATOM classAtom = 0;
    int width = 0;  // of the drawing buffer, which is the client area
    int height = 0;
    bool shown = false;
    std::set<WPARAM> held;  // keys down, by virtual-key code
};

// The window module's whole state. The page calls the event handlers while
// the program waits for a frame or a message box, never in the middle of a
// call of the program's.
struct WindowSystem {
    Window canvas;
    // Posted and translated messages, oldest first, each with its extra information.
    std::deque<std::pair<MSG, LPARAM>> queue;
    LPARAM extraInfo = 0;   // of the message last retrieved
    DWORD messageTime = 0;  // when the message last retrieved was posted
    uintptr_t lastHandle = kDesktopHandle;
    bool waited = false;  // gave the browser a frame since the last idle turn
};

WindowSystem state;

void Post(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LPARAM extraInfo = 0,
          DWORD time = timeGetTime()) {
    state.queue.push_back({{hWnd, message, wParam, lParam, time, {}}, extraInfo});
}

LPARAM SizeParam() {
    return MAKELPARAM(state.canvas.width, state.canvas.height);
}

// The client area is the canvas as the page lays it out, in device pixels, so
// that the picture stays sharp on any screen and at any zoom. True when the
// drawing buffer took a new size.
bool FitDrawingBuffer() {
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (width == state.canvas.width && height == state.canvas.height) return false;
    emscripten_set_canvas_element_size(kCanvas, width, height);
    state.canvas.width = width;
    state.canvas.height = height;
    return true;
}

// Keys the browser keeps for itself: its shortcuts with Ctrl or Meta, its
// function keys, and Tab to leave the canvas. Every other key stays with the
// game, so arrows and space do not scroll the page.
bool BrowserKey(const EmscriptenKeyboardEvent& event, WPARAM vk) {
    return event.ctrlKey || event.metaKey || vk == 0 || vk == VK_TAB || vk == VK_F5 || vk == VK_F11 ||
           vk == VK_F12;
}

EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* event, void*) {
    const WPARAM vk = VirtualKeyFromKeyEvent(*event);
    if (vk != 0 && state.canvas.handle) {
        // Alt makes a system key, except with Ctrl (AltGr); F10 always does.
        const bool system = vk == VK_F10 || ((event->altKey || vk == VK_MENU) && !event->ctrlKey);
        DWORD flags = 1;  // repeat count
        if (event->altKey) flags |= 1u << 29;
        if (eventType == EMSCRIPTEN_EVENT_KEYUP) {
            flags |= 3u << 30;  // was down, now released
            state.canvas.held.erase(vk);
            Post(state.canvas.handle, system ? WM_SYSKEYUP : WM_KEYUP, vk, flags);
        } else {
            ResumeSoundOutput();
            if (event->repeat) flags |= 1u << 30;
            state.canvas.held.insert(vk);
            Post(state.canvas.handle, system ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, flags);
        }
    }
    return BrowserKey(*event, vk) ? EM_FALSE : EM_TRUE;
}

// Keys released while the canvas had no focus never reach it: they are let
// go when it loses the focus, so that no player walks on by himself.
EM_BOOL OnFocusOut(int, const EmscriptenFocusEvent*, void*) {
    for (WPARAM vk : state.canvas.held)
        Post(state.canvas.handle, WM_KEYUP, vk, 1 | 3u << 30);
    state.canvas.held.clear();
    return EM_FALSE;
}

// A new layout, zoom or turn of the screen resizes the client area, as
// dragging a window's frame does. It is looked at every frame: the page
// re-lays the canvas without the browser's window changing (its log opened).
void FollowLayout() {
    if (state.canvas.handle && FitDrawingBuffer()) {
        Post(state.canvas.handle, WM_SIZE, SIZE_RESTORED, SizeParam());
    }
}

// False, with the last-error code Windows sets, for a handle that is no window.
bool KnownWindow(HWND hWnd) {
    if (IsCanvasWindow(hWnd)) return true;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

}  // namespace

void PostToCanvas(UINT message, WPARAM wParam, LPARAM lParam, LPARAM extraInfo) {
    if (state.canvas.handle) Post(state.canvas.handle, message, wParam, lParam, extraInfo);
}

void PostInputToCanvas(UINT message, WPARAM wParam, LPARAM lParam, DWORD time) {
    if (state.canvas.handle) Post(state.canvas.handle, message, wParam, lParam, 0, time);
}

bool IsCanvasWindow(HWND hWnd) {
    return hWnd && hWnd == state.canvas.handle;
}

void WaitForNextFrame() {
    WaitForAnimationFrame();
    FollowLayout();
    PostGamepadKeys();
    state.waited = true;
}

bool AnyWindowOfClass(ATOM atom) {
    return state.canvas.handle && state.canvas.classAtom == atom;
}

// The position and the size are the page's to choose; the size asked for
// gives the canvas its shape on the page.
HWND CreateWindowExA(DWORD, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD, int, int, int nWidth, int nHeight,
                     HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID) {
    WindowClassInfo windowClass;
    if (!FindWindowClass(lpClassName, hInstance, &windowClass)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if ((hWndParent && hWndParent != GetDesktopWindow()) || hMenu || state.canvas.handle) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (!ShapeCanvas(kCanvas, std::max(1, nWidth), std::max(1, nHeight))) {
        std::fprintf(stderr, "CreateWindowExA: the page has no element %s\n", kCanvas);
        SetLastError(ERROR_DEVICE_NOT_AVAILABLE);
        return nullptr;
    }
    emscripten_set_window_title(lpWindowName ? lpWindowName : "");
    emscripten_set_keydown_callback(kCanvas, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(kCanvas, nullptr, EM_FALSE, OnKey);
    emscripten_set_focusout_callback(kCanvas, nullptr, EM_FALSE, OnFocusOut);
    ListenToTheMouse();
    ListenToPointers();
    ListenToGamepads();
    ListenForPastes();
    const HWND hWnd = reinterpret_cast<HWND>(++state.lastHandle);
    state.canvas.handle = hWnd;
    state.canvas.proc = windowClass.proc;
    state.canvas.classAtom = windowClass.atom;
    FitDrawingBuffer();
    windowClass.proc(hWnd, WM_SIZE, SIZE_RESTORED, SizeParam());
    return hWnd;
}

BOOL ShowWindow(HWND hWnd, int) {
    if (!KnownWindow(hWnd)) return FALSE;
    const bool wasVisible = state.canvas.shown;
    ShowCanvas(kCanvas);
    state.canvas.shown = true;
    return wasVisible;
}

// Nothing is painted through messages: the client area belongs to the device.
BOOL UpdateWindow(HWND hWnd) {
    return KnownWindow(hWnd);
}

BOOL GetClientRect(HWND hWnd, RECT* lpRect) {
    if (!KnownWindow(hWnd)) return FALSE;
    *lpRect = {0, 0, state.canvas.width, state.canvas.height};
    return TRUE;
}

// The canvas has no frame.
BOOL GetWindowRect(HWND hWnd, RECT* lpRect) {
    return GetClientRect(hWnd, lpRect);
}

// The messages arrive while the program waits for a frame. An idle turn that
// drew no frame (its drawing failed) still gives the browser one, or the
// page would stop answering.
BOOL PeekMessageA(MSG* lpMsg, [[maybe_unused]] HWND hWnd, [[maybe_unused]] UINT wMsgFilterMin,
                  [[maybe_unused]] UINT wMsgFilterMax, UINT wRemoveMsg) {
    assert(!hWnd && wMsgFilterMin == 0 && wMsgFilterMax == 0);
    if (state.queue.empty()) {
        if (!state.waited) WaitForNextFrame();
        state.waited = false;
        return FALSE;
    }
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
    if (!IsCanvasWindow(lpMsg->hwnd)) return 0;
    return state.canvas.proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

// A page has no close button: closing its tab ends the program, so no
// message needs a default action.
LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

void PostQuitMessage(int nExitCode) {
    Post(nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0);
}
