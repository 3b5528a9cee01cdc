#include "platform/win32.h"

// The same on every backend. Key messages are not turned into character
// messages: the game reads keys only.
BOOL TranslateMessage(const MSG* lpMsg) {
    const UINT m = lpMsg->message;
    return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}
