// Window classes, the half of the window module that is the same on every
// backend (win32_class.cpp); each backend's window module makes the windows.
// Nothing outside platform/ includes this.
#pragma once

#include "platform/win32.h"

// The handle GetDesktopWindow returns; window handles count on from it.
inline constexpr uintptr_t kDesktopHandle = 1;

struct WindowClassInfo {
    WNDPROC proc;
    ATOM atom;
};

// The class registered under this name for this instance; false when there is none.
bool FindWindowClass(LPCSTR name, HINSTANCE instance, WindowClassInfo* found);

// Whether a window of the class with this atom exists. Each backend's window
// module defines it; UnregisterClassA refuses a class that still has windows.
bool AnyWindowOfClass(ATOM atom);
