#include "platform/win32.h"

#include <SDL.h>

namespace {
thread_local DWORD lastError;
}

// The process already runs in its terminal, which serves as the console.
BOOL AllocConsole() {
    return TRUE;
}

// Milliseconds since SDL started, truncated to 32 bits so that differences
// wrap exactly as the Windows multimedia clock does after 49.7 days.
DWORD timeGetTime() {
    return static_cast<DWORD>(SDL_GetTicks64());
}

DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD code) {
    lastError = code;
}
