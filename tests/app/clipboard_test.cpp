// Pastes through the window layer on SDL's offscreen driver, whose clipboard
// SDL keeps itself: the paste keys post WM_PASTE after their key message, and
// ReadPastedText gives the clipboard's text cut to what a paste may give.
#include "platform/clipboard.h"
#include "platform/native/sdl_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

LRESULT QuietProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

// Gives each test a window of its own and a queue that starts empty, so that the messages a test
// finds come from its own events.
class Paste : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEX wc{};
        wc.cbSize = sizeof(WNDCLASSEX);
        wc.lpfnWndProc = QuietProc;
        wc.lpszClassName = "Paste";
        ASSERT_NE(RegisterClassExA(&wc), 0);
        hWnd = CreateWindowExA(0, "Paste", "Rolvo2", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, GetDesktopWindow(),
                               nullptr, nullptr, nullptr);
        ASSERT_NE(hWnd, nullptr) << GetLastError();
        // Throws away what creating the window may have queued; it would otherwise show up in the
        // first case's list.
        Messages();
    }

    void TearDown() override {
        // The default handling of WM_CLOSE destroys the window. That has to come before the class
        // is unregistered, which fails while a window of it exists.
        DefWindowProcA(hWnd, WM_CLOSE, 0, 0);
        Messages();
        UnregisterClassA("Paste", nullptr);
    }

    // The messages waiting, oldest first.
    static std::vector<UINT> Messages() {
        std::vector<UINT> got;
        MSG msg;
        // PM_REMOVE empties the queue, so each call returns only what has come since the one
        // before.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            got.push_back(msg.message);
        return got;
    }

    HWND hWnd = nullptr;
};

struct PasteKeyCase {
    const char* name;
    Uint32 type;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    // The whole queue in order, so a message too many fails the case as a missing one does.
    std::vector<UINT> messages;
};

// The paste key is known by its symbol, not its place: the case with the period's scancode still
// pastes. AltGr arrives as left Ctrl with right Alt and must not paste, since people type
// characters with it. Ctrl and Shift together with Insert do not paste either.
TEST_F(Paste, CtrlVAndShiftInsertPostAPasteAfterTheirKeyMessage) {
    const PasteKeyCase cases[] = {
        {"Ctrl+V", SDL_KEYDOWN, SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL, {WM_KEYDOWN, WM_PASTE}},
        {"right Ctrl+V", SDL_KEYDOWN, SDL_SCANCODE_V, SDLK_v, KMOD_RCTRL, {WM_KEYDOWN, WM_PASTE}},
        {"Ctrl+V on a layout with V elsewhere",
         SDL_KEYDOWN,
         SDL_SCANCODE_PERIOD,
         SDLK_v,
         KMOD_LCTRL,
         {WM_KEYDOWN, WM_PASTE}},
        {"Ctrl+V released", SDL_KEYUP, SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL, {WM_KEYUP}},
        {"Shift+Insert", SDL_KEYDOWN, SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LSHIFT, {WM_KEYDOWN, WM_PASTE}},
        {"V alone", SDL_KEYDOWN, SDL_SCANCODE_V, SDLK_v, KMOD_NONE, {WM_KEYDOWN}},
        {"Shift+V", SDL_KEYDOWN, SDL_SCANCODE_V, SDLK_v, KMOD_LSHIFT, {WM_KEYDOWN}},
        {"AltGr+V", SDL_KEYDOWN, SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL | KMOD_RALT, {WM_KEYDOWN}},
        {"Insert alone", SDL_KEYDOWN, SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, {WM_KEYDOWN}},
        {"Ctrl+Insert copies",
         SDL_KEYDOWN,
         SDL_SCANCODE_INSERT,
         SDLK_INSERT,
         KMOD_LCTRL | KMOD_LSHIFT,
         {WM_KEYDOWN}},
    };
    for (const PasteKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Event event{};
        event.key.type = c.type;
        // Ties the event to the test's window by SDL's own id for it.
        event.key.windowID = SDL_GetWindowID(SdlWindowFromHwnd(hWnd));
        event.key.state = c.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym = {c.scancode, c.sym, c.mod, 0};
        // SDL_PushEvent gives 1 only when the event was queued; 0 means a filter dropped it.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        EXPECT_EQ(Messages(), c.messages);
    }
}

struct TextCase {
    const char* name;
    std::string clipboard;
    std::string pasted;
};

TEST_F(Paste, TheTextLosesItsControlCharactersAndIsCutToTheLimitBetweenCharacters) {
    const std::string limit(kPastedTextLimit, 'x');
    const std::string oneShort(kPastedTextLimit - 1, 'x');
    // C2 85 and C2 9F are the UTF-8 bytes of U+0085 and U+009F, the latter the last C1 control,
    // while C2 A0 just after it is kept. The limit counts bytes: "é" takes two, only one would fit
    // after oneShort, so the whole character goes. Literals are split after a hex escape because a
    // following "b" or "c" would be read as part of it.
    const TextCase cases[] = {
        {"a room code", "K7Q2ZP", "K7Q2ZP"},
        {"nothing", "", ""},
        {"letters of other scripts", "Jürgen Ωμέγα 日本", "Jürgen Ωμέγα 日本"},
        {"line breaks and tabs", "K7Q\r\n2Z\tP\n", "K7Q2ZP"},
        {"escape, bell, delete",
         "\x1b[2Jab\a\x7f"
         "c",
         "[2Jabc"},
        {"C1 controls, not the letters beside them",
         "a\xc2\x85"
         "b\xc2\x9f"
         "c\xc2\xa0"
         "d",
         "abc\xc2\xa0"
         "d"},
        {"at the limit", limit, limit},
        {"over the limit", limit + "yz", limit},
        {"a character that would cross the limit", oneShort + "é", oneShort},
        {"the limit counts what is kept", std::string(1000, '\n') + "ok", "ok"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the test if the text was not set, as the comparison would then be made with the
        // previous case's text.
        ASSERT_EQ(SDL_SetClipboardText(c.clipboard.c_str()), 0) << SDL_GetError();
        EXPECT_EQ(ReadPastedText(), c.pasted);
    }
}

}  // namespace
