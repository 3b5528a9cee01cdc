#include "platform/win32_class.h"

#include <strings.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uintptr_t kArrowCursorHandle = 0x10003;

struct WindowClass {
    std::string name;
    HINSTANCE instance;
    WNDPROC proc;
    ATOM atom;
};

struct ClassRegistry {
    std::vector<WindowClass> classes;
    ATOM lastAtom = 0xBFFF;  // class atoms start at 0xC000, as on Windows
};

ClassRegistry registry;

// Class names compare without case, and a class belongs to its instance.
std::vector<WindowClass>::iterator FindClass(LPCSTR name, HINSTANCE instance) {
    return std::find_if(registry.classes.begin(), registry.classes.end(), [&](const WindowClass& c) {
        return c.instance == instance && strcasecmp(c.name.c_str(), name) == 0;
    });
}

}  // namespace

bool FindWindowClass(LPCSTR name, HINSTANCE instance, WindowClassInfo* found) {
    const auto windowClass = FindClass(name, instance);
    if (windowClass == registry.classes.end()) return false;
    *found = {windowClass->proc, windowClass->atom};
    return true;
}

// The arrow is every backend's default cursor, so the handle only has to be
// recognisable.
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    if (hInstance || lpCursorName != IDC_ARROW) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HCURSOR>(kArrowCursorHandle);
}

ATOM RegisterClassExA(const WNDCLASSEXA* lpWndClass) {
    if (!lpWndClass || lpWndClass->cbSize != sizeof(WNDCLASSEXA) || !lpWndClass->lpfnWndProc ||
        !lpWndClass->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (FindClass(lpWndClass->lpszClassName, lpWndClass->hInstance) != registry.classes.end()) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    const ATOM atom = ++registry.lastAtom;
    registry.classes.push_back(
        {lpWndClass->lpszClassName, lpWndClass->hInstance, lpWndClass->lpfnWndProc, atom});
    return atom;
}

BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance) {
    const auto windowClass = FindClass(lpClassName, hInstance);
    if (windowClass == registry.classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (AnyWindowOfClass(windowClass->atom)) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    registry.classes.erase(windowClass);
    return TRUE;
}

HWND GetDesktopWindow() {
    return reinterpret_cast<HWND>(kDesktopHandle);
}
