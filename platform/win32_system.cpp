#include "platform/win32.h"

namespace {
thread_local DWORD lastError;
}

// The program already has its console: the terminal it runs in on the
// desktop, the page's console panel in the browser.
BOOL AllocConsole() {
    return TRUE;
}

DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD code) {
    lastError = code;
}
