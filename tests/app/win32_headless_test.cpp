// With no display at all the window layer must fail like Windows does, not
// run invisibly on SDL's offscreen driver.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Takes every display setting away from SDL and checks that window creation then fails through its
// return value, the last error and standard error, while message boxes still answer and the
// message queue still works without a window.
LRESULT Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

TEST(Headless, WindowCreationFailsAndMessageBoxesGoToStandardError) {
    // SDL picks its video driver from these variables, so they must be gone before anything starts
    // its video; a leftover SDL_VIDEODRIVER=offscreen could let the creation succeed.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");

    WNDCLASSEX wc{};
    wc.cbSize = sizeof(WNDCLASSEX);
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "Rolvo";
    ASSERT_NE(RegisterClassExA(&wc), 0);

    ::testing::internal::CaptureStderr();
    SetLastError(0);
    const HWND hWnd = CreateWindowExA(0, "Rolvo", "Rolvo2", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600,
                                      GetDesktopWindow(), nullptr, nullptr, nullptr);
    // Read at once, since the message box call that follows may change the last error.
    const DWORD error = GetLastError();
    EXPECT_EQ(MessageBoxA(nullptr, "CreateWindow() Failed: 4319", "Rolvo.exe", MB_OK), IDOK);
    const std::string stderrText = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(hWnd, nullptr);
    EXPECT_EQ(error, ERROR_DEVICE_NOT_AVAILABLE);
    EXPECT_NE(stderrText.find("CreateWindowExA: "), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("Rolvo.exe: CreateWindow() Failed: 4319\n"), std::string::npos) << stderrText;
    EXPECT_FALSE(ShowWindow(hWnd, SW_SHOWDEFAULT));

    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // Quitting needs no window: the queue is empty before this post and gives WM_QUIT after it.
    PostQuitMessage(0);
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_TRUE(UnregisterClassA("Rolvo", nullptr));
}

}  // namespace
