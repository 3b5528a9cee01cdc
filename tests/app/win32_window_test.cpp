// The window layer under SDL's offscreen driver: SDL events are pushed into
// SDL's queue and must come out of PeekMessageA as Windows messages.
#include "platform/native/sdl_window.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Messages in the order the window procedure saw them. It is global because the procedure is a
// plain function that gets no pointer to the fixture; SetUp empties it before and after creating
// the window, so each test starts with an empty record.
std::vector<MSG> g_received;

// Records what is sent or dispatched to the window, but nothing that is merely taken from the
// queue. Other messages go on to the default handling, which is what turns WM_CLOSE into the
// destruction of the window.
LRESULT RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message is recorded before it is handled, so a WM_CLOSE stands ahead of the WM_DESTROY
    // that its own handling sends. Time and cursor position are left at zero.
    g_received.push_back({hWnd, message, wParam, lParam, 0, {}});
    if (message == WM_DESTROY) {
        // The exit code comes back as wParam of WM_QUIT. It is not zero, so the close test would
        // notice if it got lost on the way.
        PostQuitMessage(7);
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

// A made-up module handle, used only as a value. Registering, creating and unregistering must all
// pass the same one.
HINSTANCE TestInstance() {
    return reinterpret_cast<HINSTANCE>(uintptr_t{0x1000});
}

// A valid class that tests may alter one field at a time, so that a refusal has a single cause.
WNDCLASSEX TestClass() {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(WNDCLASSEX);
    wc.style = CS_CLASSDC;
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = TestInstance();
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "Rolvo";
    return wc;
}

HWND CreateTestWindow() {
    return CreateWindowExA(0, "Rolvo", "Rolvo2", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600, GetDesktopWindow(),
                           nullptr, TestInstance(), nullptr);
}

// Gives each test a fresh, still hidden window with an empty message queue. The class name is
// registered anew every time, so TearDown has to destroy the window and remove the class or the
// next SetUp fails with a class that already exists.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const WNDCLASSEX wc = TestClass();
        ASSERT_NE(RegisterClassExA(&wc), 0);
        g_received.clear();
        hWnd = CreateTestWindow();
        ASSERT_NE(hWnd, nullptr) << GetLastError();
        // Takes away what creation left in the queue without dispatching it, so sentByCreation
        // holds only what went straight to the procedure.
        Drain();
        sentByCreation = g_received;
        g_received.clear();
    }

    void TearDown() override {
        // Destroys the window if the test has not done so already, hence the ignored result.
        // RecordingProc then posts a WM_QUIT, which Drain must remove or the next test would find
        // it.
        DefWindowProcA(hWnd, WM_CLOSE, 0, 0);
        Drain();
        // A class that still has a window cannot be removed, so this also checks that the window
        // is gone.
        EXPECT_TRUE(UnregisterClassA("Rolvo", TestInstance()));
    }

    // Removes messages without dispatching them, so the window procedure does not see them.
    // WM_QUIT does not end the loop; only an empty queue does.
    static void Drain() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // SDL events name their window by this number, so it has to be asked for while the window
    // still exists.
    Uint32 SdlId() const { return SDL_GetWindowID(SdlWindowFromHwnd(hWnd)); }

    // Pushing an event does not change SDL's own keyboard state, so a held Alt or Ctrl has to be
    // given in mod.
    void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                 Uint8 repeat = 0) {
        SDL_Event event{};
        event.key.type = type;
        event.key.windowID = SdlId();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym = {scancode, sym, mod, 0};
        // SDL_PushEvent answers 1 for queued, 0 for filtered out and a negative number for an
        // error. A failed ASSERT leaves only this helper; the test itself goes on.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // The event's size fields stay zero, so a WM_SIZE with a real size must have got it from the
    // window and not from the event.
    void PushWindowEvent(Uint8 kind) {
        SDL_Event event{};
        event.window.type = SDL_WINDOWEVENT;
        event.window.windowID = SdlId();
        event.window.event = kind;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // Takes messages until one of this kind comes, within a generous limit.
    static bool WaitForMessage(UINT message, MSG* found) {
        // The difference of the unsigned tick counts stays right even when the counter wraps
        // round.
        const Uint32 start = SDL_GetTicks();
        while (SDL_GetTicks() - start < 10000) {
            // Messages of other kinds are removed and lost here, and each overwrites found. After
            // a timeout found is therefore no answer.
            if (PeekMessageA(found, nullptr, 0, 0, PM_REMOVE) && found->message == message) return true;
            SDL_Delay(1);
        }
        return false;
    }

    // The one message the last pushed event became.
    MSG Next() {
        // Zeroed, so that a missing message gives the caller a null window and message 0 to
        // compare instead of garbage.
        MSG msg{};
        EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        MSG none;
        // The second look proves that the event became exactly one message. It also removes a
        // surplus one, so that one bad case in a table disturbs the next as little as possible.
        EXPECT_FALSE(PeekMessageA(&none, nullptr, 0, 0, PM_REMOVE)) << "extra message " << none.message;
        return msg;
    }

    // Keeps its value after the window is destroyed; some tests use it on purpose as a stale
    // handle.
    HWND hWnd = nullptr;
    std::vector<MSG> sentByCreation;
};

TEST_F(WindowTest, CreationSendsTheClientSizeAndShowingMakesItVisible) {
    ASSERT_EQ(sentByCreation.size(), 1u);
    EXPECT_EQ(sentByCreation[0].hwnd, hWnd);
    EXPECT_EQ(sentByCreation[0].message, WM_SIZE);
    EXPECT_EQ(sentByCreation[0].wParam, SIZE_RESTORED);
    // Width in the low word, height in the high word: 800 is 0x320 and 600 is 0x258, together
    // 0x02580320.
    EXPECT_EQ(sentByCreation[0].lParam, 800 | 600 << 16);

    // Filled with -1 so that the zeros for left and top must have been written by the call.
    RECT client{-1, -1, -1, -1};
    ASSERT_TRUE(GetClientRect(hWnd, &client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);

    SDL_Window* sdl = SdlWindowFromHwnd(hWnd);
    ASSERT_NE(sdl, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Rolvo2");
    const Uint32 flags = SDL_GetWindowFlags(sdl);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    // The style passed at creation lacks WS_VISIBLE, so the window stays hidden until ShowWindow.
    EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);

    // ShowWindow answers whether the window was visible before, not whether the call worked: false
    // the first time, true the second.
    EXPECT_FALSE(ShowWindow(hWnd, SW_SHOWDEFAULT)) << "was hidden";
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
    EXPECT_TRUE(ShowWindow(hWnd, SW_SHOWDEFAULT)) << "was visible";
    EXPECT_TRUE(UpdateWindow(hWnd));
}

// The scancode is the key's physical place and sym is what the keyboard layout makes of it. The
// two differ in the layout cases, which decide which of them wins.
struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    WPARAM vk;
};

// A Latin letter follows the layout: the key at the US Z that types y gives 'Y'. Where the layout
// gives no Latin letter or digit, the position decides: a Cyrillic letter at W gives 'W', and the
// ampersand at 1 gives '1'. Left and right modifiers share one code, as do both Enter keys.
TEST_F(WindowTest, KeysArriveAsVirtualKeyCodes) {
    const KeyCase cases[] = {
        {"up", SDL_SCANCODE_UP, SDLK_UP, VK_UP},
        {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, VK_DOWN},
        {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT},
        {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, VK_RIGHT},
        {"a", SDL_SCANCODE_A, SDLK_a, 'A'},
        {"z", SDL_SCANCODE_Z, SDLK_z, 'Z'},
        {"y on a German layout is the key US calls z", SDL_SCANCODE_Z, SDLK_y, 'Y'},
        {"Cyrillic letter keeps its position", SDL_SCANCODE_W, 0x0446, 'W'},
        {"digit", SDL_SCANCODE_5, SDLK_5, '5'},
        {"digit row on a French layout", SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},
        {"zero", SDL_SCANCODE_0, SDLK_0, '0'},
        {"return", SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN},
        {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
        {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, VK_F1},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, VK_F1 + 11},
        {"F24", SDL_SCANCODE_F24, SDLK_F24, VK_F1 + 23},
        {"right shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_SHIFT},
        {"left control", SDL_SCANCODE_LCTRL, SDLK_LCTRL, VK_CONTROL},
        {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, VK_NUMPAD0},
        {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, VK_NUMPAD0 + 9},
        {"keypad point", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, VK_DECIMAL},
        {"page down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, VK_NEXT},
        {"comma", SDL_SCANCODE_COMMA, SDLK_COMMA, VK_OEM_COMMA},
        {"grave", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, VK_OEM_3},
        {"ISO extra key", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, VK_OEM_102},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        PushKey(SDL_KEYDOWN, c.scancode, c.sym);
        const MSG msg = Next();
        EXPECT_EQ(msg.hwnd, hWnd);
        EXPECT_EQ(msg.message, WM_KEYDOWN);
        EXPECT_EQ(msg.wParam, c.vk);
    }
}

TEST_F(WindowTest, KeysWithoutAVirtualKeyCodeAreDropped) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_AUDIOMUTE, SDLK_AUDIOMUTE);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN);
    // A key that does have a code follows the two that do not. Next must step over both in its
    // first look, since a dropped event may not make the queue seem empty.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a);
    EXPECT_EQ(Next().wParam, 'A');
}

// One SDL key event and the message and lParam it must become. lParam is held as an unsigned
// 32-bit value because a release sets its top bit.
struct KeyMessageCase {
    const char* name;
    Uint32 type;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    Uint8 repeat;
    UINT message;
    DWORD lParam;
};

// The low word is the repeat count, here 1. Bit 29 says Alt is held, bit 30 that the key was down
// before and bit 31 that it is being released. So a plain release is 0xC0000001, and with Alt held
// 0xE0000001. Alt together with Ctrl keeps bit 29 but stays an ordinary WM_KEYDOWN, while F10 is a
// system key without that bit.
TEST_F(WindowTest, KeyMessagesFollowAltRepeatAndRelease) {
    const KeyMessageCase cases[] = {
        {"press", SDL_KEYDOWN, SDL_SCANCODE_I, SDLK_i, KMOD_NONE, 0, WM_KEYDOWN, 0x00000001},
        {"auto-repeat", SDL_KEYDOWN, SDL_SCANCODE_I, SDLK_i, KMOD_NONE, 1, WM_KEYDOWN, 0x40000001},
        {"release", SDL_KEYUP, SDL_SCANCODE_I, SDLK_i, KMOD_NONE, 0, WM_KEYUP, 0xC0000001},
        {"shift does not matter", SDL_KEYDOWN, SDL_SCANCODE_I, SDLK_i, KMOD_LSHIFT | KMOD_CAPS, 0, WM_KEYDOWN,
         0x00000001},
        {"with alt", SDL_KEYDOWN, SDL_SCANCODE_I, SDLK_i, KMOD_LALT, 0, WM_SYSKEYDOWN, 0x20000001},
        {"released with alt", SDL_KEYUP, SDL_SCANCODE_I, SDLK_i, KMOD_RALT, 0, WM_SYSKEYUP, 0xE0000001},
        {"ctrl and alt are AltGr", SDL_KEYDOWN, SDL_SCANCODE_I, SDLK_i, KMOD_LALT | KMOD_LCTRL, 0, WM_KEYDOWN,
         0x20000001},
        {"alt itself", SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, 0, WM_SYSKEYDOWN, 0x20000001},
        {"alt released", SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE, 0, WM_SYSKEYUP, 0xC0000001},
        {"F10", SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, 0, WM_SYSKEYDOWN, 0x00000001},
    };
    for (const KeyMessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        PushKey(c.type, c.scancode, c.sym, c.mod, c.repeat);
        const MSG msg = Next();
        EXPECT_EQ(msg.message, c.message);
        // LPARAM is signed and may be wider than 32 bits. The cast compares just the low 32 bits,
        // however a set bit 31 was extended.
        EXPECT_EQ(static_cast<DWORD>(msg.lParam), c.lParam);
        // If this posted a further message, Next would stumble over it in the following case.
        EXPECT_TRUE(TranslateMessage(&msg));
    }
}

// wParam is split into its two words here because the wheel's half is signed. x and y are signed
// too, since a drag can leave the window.
struct MouseCase {
    const char* name;
    SDL_Event event;  // all but the window
    UINT message;
    WPARAM buttons;  // wParam's low word
    int wheel;       // and its high word
    int x;
    int y;
};

// An SDL mouse event at (x, y). detail is the buttons held for a move, the
// button for a press or release, the direction for the wheel.
SDL_Event Mouse(Uint32 type, Sint32 x, Sint32 y, Uint32 detail, float wheel = 0) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = detail;
    } else if (type == SDL_MOUSEWHEEL) {
        event.wheel.mouseX = x;
        event.wheel.mouseY = y;
        event.wheel.direction = detail;
        // The whole-number field drops fractions: a quarter notch is 0 here and survives only in
        // preciseY, so the touchpad case passes only if preciseY is read.
        event.wheel.y = static_cast<Sint32>(wheel);
        event.wheel.preciseY = wheel;
    } else {
        event.button.x = x;
        event.button.y = y;
        event.button.button = static_cast<Uint8>(detail);
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    return event;
}

// Only the left button shows up in wParam; a move with the right button held carries 0. The wheel
// cases expect the event's own position, without the window's place at 100, 100 added.
TEST_F(WindowTest, MouseMessagesCarryTheClientPositionTheLeftButtonAndTheWheel) {
    const MouseCase cases[] = {
        {"move", Mouse(SDL_MOUSEMOTION, 12, 34, 0), WM_MOUSEMOVE, 0, 0, 12, 34},
        {"move holding the left button", Mouse(SDL_MOUSEMOTION, 799, 599, SDL_BUTTON_LMASK), WM_MOUSEMOVE,
         MK_LBUTTON, 0, 799, 599},
        {"move holding the right button", Mouse(SDL_MOUSEMOTION, 5, 6, SDL_BUTTON_RMASK), WM_MOUSEMOVE, 0, 0,
         5, 6},
        {"dragged out to the left and above", Mouse(SDL_MOUSEMOTION, -7, -300, SDL_BUTTON_LMASK),
         WM_MOUSEMOVE, MK_LBUTTON, 0, -7, -300},
        {"left press", Mouse(SDL_MOUSEBUTTONDOWN, 400, 300, SDL_BUTTON_LEFT), WM_LBUTTONDOWN, MK_LBUTTON, 0,
         400, 300},
        {"left release", Mouse(SDL_MOUSEBUTTONUP, 401, 302, SDL_BUTTON_LEFT), WM_LBUTTONUP, 0, 0, 401, 302},
        {"wheel a notch up", Mouse(SDL_MOUSEWHEEL, 50, 60, SDL_MOUSEWHEEL_NORMAL, 1), WM_MOUSEWHEEL, 0,
         WHEEL_DELTA, 50, 60},
        {"wheel two notches down", Mouse(SDL_MOUSEWHEEL, 1, 2, SDL_MOUSEWHEEL_NORMAL, -2), WM_MOUSEWHEEL, 0,
         -2 * WHEEL_DELTA, 1, 2},
        {"flipped wheel a notch", Mouse(SDL_MOUSEWHEEL, 3, 4, SDL_MOUSEWHEEL_FLIPPED, 1), WM_MOUSEWHEEL, 0,
         -WHEEL_DELTA, 3, 4},
        {"touchpad a quarter notch up", Mouse(SDL_MOUSEWHEEL, 7, 8, SDL_MOUSEWHEEL_NORMAL, 0.25f),
         WM_MOUSEWHEEL, 0, WHEEL_DELTA / 4, 7, 8},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the table is constant and the window's number has still to be filled in.
        SDL_Event event = c.event;
        event.motion.windowID = SdlId();  // in the same place in every mouse event
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        const MSG msg = Next();
        EXPECT_EQ(msg.hwnd, hWnd);
        EXPECT_EQ(msg.message, c.message);
        EXPECT_EQ(msg.wParam & 0xFFFF, c.buttons);
        // One notch is 120, so two notches down are -240, a quarter up is 30, and a flipped wheel
        // turns 1 into -120.
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(msg.wParam), c.wheel);
        // The macro extends the sign of the word: -7 travels as 0xFFF9, which a plain low word
        // would read as 65529.
        EXPECT_EQ(GET_X_LPARAM(msg.lParam), c.x);
        EXPECT_EQ(GET_Y_LPARAM(msg.lParam), c.y);
    }
}

TEST_F(WindowTest, OtherButtonsAndASidewaysWheelMakeNoMouseMessage) {
    SDL_Event right = Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT);
    SDL_Event sideways = Mouse(SDL_MOUSEWHEEL, 1, 1, SDL_MOUSEWHEEL_NORMAL);
    // Only the sideways part is set; the vertical part stays 0, and that must not become a wheel
    // message with delta 0.
    sideways.wheel.x = 1;
    sideways.wheel.preciseX = 1;
    // Pushed last as a marker: the one message Next finds must be this move, so the two events
    // before it gave none.
    SDL_Event move = Mouse(SDL_MOUSEMOTION, 9, 9, 0);
    for (SDL_Event* event : {&right, &sideways, &move}) {
        event->motion.windowID = SdlId();
        ASSERT_EQ(SDL_PushEvent(event), 1);
    }
    EXPECT_EQ(Next().message, WM_MOUSEMOVE);
}

TEST_F(WindowTest, ResizeMinimiseAndRestoreBecomeSizeMessages) {
    SDL_SetWindowSize(SdlWindowFromHwnd(hWnd), 640, 480);
    // The real size change may queue events of its own. They go first, so that Next counts only
    // the event pushed below.
    Drain();

    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    MSG msg = Next();
    EXPECT_EQ(msg.message, WM_SIZE);
    EXPECT_EQ(msg.wParam, SIZE_RESTORED);
    EXPECT_EQ(msg.lParam, 640 | 480 << 16);

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    msg = Next();
    EXPECT_EQ(msg.message, WM_SIZE);
    EXPECT_EQ(msg.wParam, SIZE_MINIMIZED);
    EXPECT_EQ(msg.lParam, 0);
    // Only the event was pushed and SDL's window was not really minimised, so the empty client
    // area shows that the layer goes by the event.
    RECT client;
    ASSERT_TRUE(GetClientRect(hWnd, &client));
    EXPECT_EQ(client.right - client.left, 0);
    EXPECT_EQ(client.bottom - client.top, 0);

    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    msg = Next();
    EXPECT_EQ(msg.wParam, SIZE_RESTORED);
    // The size from before minimising is back, although the event itself carries none.
    EXPECT_EQ(msg.lParam, 640 | 480 << 16);

    PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    EXPECT_EQ(Next().wParam, SIZE_MAXIMIZED);
}

// Without a window manager there is no frame: the outer rectangle is the
// client's, where the window was asked to be, and follows a new size.
TEST_F(WindowTest, TheWindowsRectangleIsItsPlaceAndSize) {
    RECT outer{};
    ASSERT_TRUE(GetWindowRect(hWnd, &outer));
    // Compared as vectors because RECT has no equality of its own. The sides are 100 + 800 = 900
    // and 100 + 600 = 700; after the move they are 50 + 640 = 690 and 40 + 480 = 520.
    EXPECT_EQ((std::vector<LONG>{outer.left, outer.top, outer.right, outer.bottom}),
              (std::vector<LONG>{100, 100, 900, 700}));
    ASSERT_TRUE(SetWindowPos(hWnd, HWND_TOP, 50, 40, 640, 480, SWP_FRAMECHANGED));
    ASSERT_TRUE(GetWindowRect(hWnd, &outer));
    EXPECT_EQ((std::vector<LONG>{outer.left, outer.top, outer.right, outer.bottom}),
              (std::vector<LONG>{50, 40, 690, 520}));
    EXPECT_FALSE(GetWindowRect(GetDesktopWindow(), &outer));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// The settings' switch, the Win32 way: a popup as large as the screen, then
// an overlapped window of a size again.
TEST_F(WindowTest, APopupCoversTheScreenAndAnOverlappedWindowComesBack) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(screenWidth, 0);
    ASSERT_GT(screenHeight, 0);
    ASSERT_NE(screenWidth, 800) << "the screen must differ from the window to tell them apart";

    // The answer is the previous style, which has no WS_VISIBLE yet because this test never called
    // ShowWindow.
    EXPECT_EQ(SetWindowLongPtrA(hWnd, GWL_STYLE, WS_POPUP | WS_VISIBLE), LONG_PTR{WS_OVERLAPPEDWINDOW});
    EXPECT_EQ(GetLastError(), 0u);
    ASSERT_TRUE(
        SetWindowPos(hWnd, HWND_TOP, 0, 0, screenWidth, screenHeight, SWP_FRAMECHANGED | SWP_SHOWWINDOW));
    RECT client{};
    ASSERT_TRUE(GetClientRect(hWnd, &client));
    EXPECT_EQ(client.right, screenWidth);
    EXPECT_EQ(client.bottom, screenHeight);
    const Uint32 fullScreenFlags = SDL_GetWindowFlags(SdlWindowFromHwnd(hWnd));
    // SDL_WINDOW_FULLSCREEN_DESKTOP is made of two bits, one of them SDL_WINDOW_FULLSCREEN. A test
    // for non-zero would also accept plain full screen, so the masked value is compared whole.
    EXPECT_EQ(fullScreenFlags & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP})
        << "a window as large as the screen is not yet full screen";
    EXPECT_TRUE(fullScreenFlags & SDL_WINDOW_SHOWN);
    MSG msg{};
    // The switch may bring other messages first, so this waits for the size instead of demanding a
    // single message as Next does.
    ASSERT_TRUE(WaitForMessage(WM_SIZE, &msg));
    EXPECT_EQ(msg.lParam, MAKELPARAM(screenWidth, screenHeight));

    EXPECT_EQ(SetWindowLongPtrA(hWnd, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE),
              LONG_PTR{WS_POPUP | WS_VISIBLE});
    ASSERT_TRUE(SetWindowPos(hWnd, HWND_TOP, 50, 40, 640, 480, SWP_FRAMECHANGED | SWP_SHOWWINDOW));
    ASSERT_TRUE(GetClientRect(hWnd, &client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    // This bit is part of both kinds of full screen, so its absence rules out both.
    EXPECT_FALSE(SDL_GetWindowFlags(SdlWindowFromHwnd(hWnd)) & SDL_WINDOW_FULLSCREEN);
    ASSERT_TRUE(WaitForMessage(WM_SIZE, &msg));
    EXPECT_EQ(msg.lParam, MAKELPARAM(640, 480));
}

// Each refusal answers zero or false, and the last error tells the cause: an index other than the
// style, a handle that is not one of this layer's windows, or a flag that is not supported.
TEST_F(WindowTest, StyleCallsRefuseWhatTheyDoNotTake) {
    EXPECT_EQ(SetWindowLongPtrA(hWnd, -20, 0), 0);  // GWL_EXSTYLE
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_EQ(SetWindowLongPtrA(GetDesktopWindow(), GWL_STYLE, WS_POPUP), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(SetWindowPos(GetDesktopWindow(), HWND_TOP, 0, 0, 10, 10, SWP_FRAMECHANGED));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(SetWindowPos(hWnd, HWND_TOP, 0, 0, 10, 10, 0x0001));  // SWP_NOSIZE
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetSystemMetrics(2), 0);  // SM_CXVSCROLL
}

TEST_F(WindowTest, CloseRequestDestroysTheWindowAndQuits) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    MSG msg = Next();
    EXPECT_EQ(msg.hwnd, hWnd);
    EXPECT_EQ(msg.message, WM_CLOSE);
    // Taking the message from the queue did not call the procedure; dispatching does. The window
    // is destroyed within this call, so WM_DESTROY is recorded before it returns.
    EXPECT_EQ(DispatchMessageA(&msg), 0);

    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].message, WM_CLOSE);
    EXPECT_EQ(g_received[1].message, WM_DESTROY);
    EXPECT_EQ(SdlWindowFromHwnd(hWnd), nullptr);

    // Posted by RecordingProc during WM_DESTROY. It belongs to no window, hence the null handle.
    msg = Next();
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_EQ(g_received.size(), 2u) << "WM_QUIT reaches no window procedure";
}

TEST_F(WindowTest, MessagesForADestroyedWindowAreDiscarded) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a);
    MSG msg;
    // Looking without PM_REMOVE turns the SDL event into a message that stays queued for the
    // window. Destroying the window must then discard it, or Next would find the key ahead of
    // WM_QUIT.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, 0)) << "left in the queue";
    DefWindowProcA(hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(Next().message, WM_QUIT);
}

TEST_F(WindowTest, FailuresSetTheLastError) {
    SetLastError(0);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                              TestInstance(), nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);

    const WNDCLASSEX wc = TestClass();
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    WNDCLASSEX wrongSize = TestClass();
    wrongSize.cbSize = 48;
    // A name of its own leaves the wrong size as the only reason to refuse. The attempt to
    // unregister it below then shows that nothing was registered.
    wrongSize.lpszClassName = "Other";
    EXPECT_EQ(RegisterClassExA(&wrongSize), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    EXPECT_FALSE(UnregisterClassA("ROLVO", TestInstance()))
        << "class names ignore case; the window still exists";
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    EXPECT_FALSE(UnregisterClassA("Other", TestInstance()));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);

    const HWND stale = GetDesktopWindow();
    RECT client;
    EXPECT_FALSE(GetClientRect(stale, &client));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // The call before left the same error code, so without this reset the next check would pass
    // even if ShowWindow set nothing.
    SetLastError(0);
    EXPECT_FALSE(ShowWindow(nullptr, SW_SHOWDEFAULT));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SdlWindowFromHwnd(nullptr), nullptr);

    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32515)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(WindowTest, MessageBoxWritesToStandardErrorWithoutABoxOffscreen) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "CreateWindow() Failed: 4319", "Rolvo.exe", MB_OK), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Rolvo.exe: CreateWindow() Failed: 4319\n");
}

}  // namespace
