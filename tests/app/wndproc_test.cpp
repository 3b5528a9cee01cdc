// The window procedure's key table and aspect ratio, fed by the real window
// layer on SDL's offscreen driver.
#include "app/app.h"
#include "platform/native/sdl_window.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

// Feeds the program's window procedure in two ways and checks the globals it writes. Key messages
// are passed to WndProc directly with a null window, and g_keys is read back. Size and close
// events go the whole way, from SDL's queue through PeekMessageA and DispatchMessageA, so
// g_fAspect follows a real client area. Both globals outlive a test and are therefore reset before
// use.
HINSTANCE TestInstance() {
    return reinterpret_cast<HINSTANCE>(uintptr_t{0x2000});
}

TEST(WndProc, KeyMessagesSetAndClearTheKeyTableAndStrayCodesAreIgnored) {
    std::fill(std::begin(g_keys), std::end(g_keys), 0);

    WndProc(nullptr, WM_KEYDOWN, 'I', 1);
    WndProc(nullptr, WM_KEYDOWN, VK_UP, 1);
    WndProc(nullptr, WM_KEYDOWN, VK_UP, 0x40000001);  // auto-repeat changes nothing
    EXPECT_EQ(g_keys['I'], 1);
    EXPECT_EQ(g_keys[VK_UP], 1);

    WndProc(nullptr, WM_KEYUP, 'I', 0xC0000001);
    EXPECT_EQ(g_keys['I'], 0);
    EXPECT_EQ(g_keys[VK_UP], 1);

    // Keys pressed with Alt held are not recorded.
    WndProc(nullptr, WM_SYSKEYDOWN, 'K', 0x20000001);
    EXPECT_EQ(g_keys['K'], 0);

    WndProc(nullptr, WM_KEYDOWN, 255, 1);
    EXPECT_EQ(g_keys[255], 1);
    // The up key still counts as held at this point. If codes were cut to a byte, 256 would set
    // entry 0 and the release of 256 + VK_UP would clear the up key; comparing with this copy
    // shows either.
    int before[256];
    std::copy(std::begin(g_keys), std::end(g_keys), before);
    WndProc(nullptr, WM_KEYDOWN, 256, 1);
    WndProc(nullptr, WM_KEYDOWN, ~WPARAM{0}, 1);
    WndProc(nullptr, WM_KEYUP, 256 + VK_UP, 1);
    EXPECT_TRUE(std::equal(std::begin(g_keys), std::end(g_keys), before));
}

class WndProcWindow : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEX wc{};
        wc.cbSize = sizeof(WNDCLASSEX);
        wc.lpfnWndProc = WndProc;
        wc.hInstance = TestInstance();
        wc.lpszClassName = "Rolvo";
        ASSERT_NE(RegisterClassExA(&wc), 0);
        // Differs from 800 / 600, so the test can tell that creation itself set the ratio.
        g_fAspect = 1.0f;
        hWnd = CreateWindowExA(0, "Rolvo", "Rolvo2", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600,
                               GetDesktopWindow(), nullptr, TestInstance(), nullptr);
        ASSERT_NE(hWnd, nullptr) << GetLastError();
    }

    // Closing posts a quit, which the loop removes so that the next test does not start with it.
    void TearDown() override {
        DefWindowProcA(hWnd, WM_CLOSE, 0, 0);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        UnregisterClassA("Rolvo", TestInstance());
    }

    // Lets the layer turn one SDL window event into messages and dispatches
    // them as the main loop does; returns what was dispatched.
    std::vector<UINT> Deliver(Uint8 kind) {
        SDL_Event event{};
        event.window.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(SdlWindowFromHwnd(hWnd));
        event.window.event = kind;
        EXPECT_EQ(SDL_PushEvent(&event), 1);
        std::vector<UINT> dispatched;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Lists queued messages only, WM_QUIT among them; a WM_DESTROY sent directly during a
            // dispatch does not appear.
            dispatched.push_back(msg.message);
            DispatchMessageA(&msg);
        }
        return dispatched;
    }

    HWND hWnd = nullptr;
};

TEST_F(WndProcWindow, AspectFollowsTheClientAreaAndSurvivesMinimising) {
    EXPECT_FLOAT_EQ(g_fAspect, 800.0f / 600.0f) << "set before the window is returned";

    SDL_SetWindowSize(SdlWindowFromHwnd(hWnd), 1000, 400);
    Deliver(SDL_WINDOWEVENT_SIZE_CHANGED);
    EXPECT_EQ(g_fAspect, 2.5f);

    // The client height is now zero and gives no usable ratio, so 1000 / 400 = 2.5 has to stay.
    Deliver(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(g_fAspect, 2.5f);

    // The new size makes the restore prove that the ratio is worked out afresh, not merely kept.
    SDL_SetWindowSize(SdlWindowFromHwnd(hWnd), 300, 900);
    Deliver(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(g_fAspect, 300.0f / 900.0f);
}

TEST_F(WndProcWindow, ClosingTheWindowQuitsTheLoop) {
    EXPECT_EQ(Deliver(SDL_WINDOWEVENT_CLOSE), (std::vector<UINT>{WM_CLOSE, WM_QUIT}));
    EXPECT_EQ(SdlWindowFromHwnd(hWnd), nullptr);
}

}  // namespace
