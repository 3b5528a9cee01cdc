#include "platform/win32.h"

#include <SDL.h>

// Milliseconds since SDL started, truncated to 32 bits so that differences
// wrap exactly as the Windows multimedia clock does after 49.7 days.
DWORD timeGetTime() {
    return static_cast<DWORD>(SDL_GetTicks64());
}
