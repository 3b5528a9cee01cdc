#include "platform/win32.h"

#include <emscripten.h>

#include <cstdint>

// Milliseconds since the page started, from the browser's monotonic clock,
// truncated to 32 bits so that differences wrap exactly as the Windows
// multimedia clock does after 49.7 days.
DWORD timeGetTime() {
    return static_cast<DWORD>(static_cast<uint64_t>(emscripten_get_now()));
}
