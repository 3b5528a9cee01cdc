// The game's window minimised: its client area has no height. The window
// procedure keeps the last aspect ratio, and frames go on being drawn, the
// same picture and without a failure.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "platform/d3d9_ext.h"
#include "platform/native/sdl_window.h"
#include "render/render.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Lets the window layer turn one SDL window event into messages and
// dispatches them as the main loop does.
void Deliver(HWND hWnd, Uint8 kind) {
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(SdlWindowFromHwnd(hWnd));
    event.window.event = kind;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// One frame; returns the back buffer and anything printed while drawing it.
std::vector<D3DCOLOR> Frame(std::string* said) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Render();
    *said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    std::vector<D3DCOLOR> pixels;
    int width = 0;
    int height = 0;
    EXPECT_EQ(ReadBackBuffer(g_pd3dDevice, &pixels, &width, &height), D3D_OK);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    return pixels;
}

TEST(Minimised, ZeroHeightKeepsTheAspectAndTheFramesGoOn) {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(WNDCLASSEX);
    wc.lpfnWndProc = WndProc;
    wc.lpszClassName = "Rolvo";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    const HWND hWnd = CreateWindowExA(0, "Rolvo", "Rolvo2", WS_OVERLAPPEDWINDOW, 100, 100, kWidth, kHeight,
                                      GetDesktopWindow(), nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr) << GetLastError();
    ASSERT_EQ(InitD3D(hWnd), S_OK);
    ASSERT_EQ(InitGeometry(), S_OK);
    SetPresentPacing(g_pd3dDevice, false);
    ShowWindow(hWnd, SW_SHOWDEFAULT);

    Game game(0, 7, 2, 5);
    g_pGame = &game;
    const float aspect = static_cast<float>(kWidth) / kHeight;
    ASSERT_EQ(g_fAspect, aspect);
    std::string said;
    const std::vector<D3DCOLOR> shown = Frame(&said);

    Deliver(hWnd, SDL_WINDOWEVENT_MINIMIZED);
    RECT client{1, 1, 1, 1};
    ASSERT_TRUE(GetClientRect(hWnd, &client));
    EXPECT_EQ(client.bottom - client.top, 0);
    EXPECT_EQ(g_fAspect, aspect);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Frame(&said) == shown) << "frame " << i << " while minimised";
        EXPECT_EQ(said, "");
    }

    Deliver(hWnd, SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(g_fAspect, aspect);
    EXPECT_TRUE(Frame(&said) == shown);
    EXPECT_EQ(said, "");
    g_pGame = nullptr;
}

}  // namespace
