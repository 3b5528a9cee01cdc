// Message boxes on SDL's offscreen driver, where nothing can be seen: caption
// and text go to standard error and the box answers OK at once, before the
// video starts and with a window open alike. (With no display at all,
// win32_headless_test checks the same.)
#include <gtest/gtest.h>

#include <string>

#include "platform/win32.h"

namespace {

LRESULT Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

std::string Box(const char* text) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, text, "Rolvo.exe", MB_OK), IDOK);
    return testing::internal::GetCapturedStderr();
}

TEST(OffscreenMessageBox, GoesToStandardErrorAndAnswersOk) {
    EXPECT_EQ(Box("InitD3D() failed "), "Rolvo.exe: InitD3D() failed \n");

    WNDCLASSEX wc{};
    wc.cbSize = sizeof(WNDCLASSEX);
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "Rolvo";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    ASSERT_NE(CreateWindowExA(0, "Rolvo", "Rolvo2", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600,
                              GetDesktopWindow(), nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(Box("sound buffer lock failed"), "Rolvo.exe: sound buffer lock failed\n");
}

}  // namespace
