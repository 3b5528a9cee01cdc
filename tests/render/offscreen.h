// Windows and back-buffer pixels for the Direct3D layer's and the renderer's
// tests, which run on SDL's offscreen driver.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d9.h"
#include "platform/d3d9_ext.h"
#include "platform/win32.h"

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<D3DCOLOR> colors;  // rows top first

    D3DCOLOR At(int x, int y) const { return colors[static_cast<size_t>(y) * width + x]; }
};

struct Rgb {
    int r, g, b;
};

inline Rgb ToRgb(D3DCOLOR color) {
    return {static_cast<int>(color >> 16 & 0xff), static_cast<int>(color >> 8 & 0xff),
            static_cast<int>(color & 0xff)};
}

inline Pixels ReadPixels(IDirect3DDevice9* device) {
    Pixels pixels;
    EXPECT_EQ(ReadBackBuffer(device, &pixels.colors, &pixels.width, &pixels.height), D3D_OK);
    return pixels;
}

inline LRESULT TestWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

// A window of a class registered on first use.
inline HWND CreateTestWindow(int width, int height) {
    static const bool registered = [] {
        WNDCLASSEX wc{};
        wc.cbSize = sizeof(WNDCLASSEX);
        wc.lpfnWndProc = TestWindowProc;
        wc.lpszClassName = "RolvoTest";
        return RegisterClassExA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    HWND hWnd = CreateWindowExA(0, "RolvoTest", "Rolvo test", WS_OVERLAPPEDWINDOW, 0, 0, width, height,
                                nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(hWnd, nullptr) << GetLastError();
    return hWnd;
}
