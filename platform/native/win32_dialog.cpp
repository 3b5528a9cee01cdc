#include "platform/native/sdl_window.h"

#include <cstdio>

namespace {

// No box where nothing can be seen: it would wait for a click that never comes.
bool CanShowBox() {
    const char* driver =
        SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !(driver && IsInvisibleVideoDriver(driver));
}

}  // namespace

// The text goes to standard error first, so a run without a display (or one
// where the box cannot be shown) still tells what went wrong.
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT) {
    const char* caption = lpCaption ? lpCaption : "Error";
    const char* text = lpText ? lpText : "";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    if (CanShowBox()) SDL_ShowSimpleMessageBox(0, caption, text, SdlWindowFromHwnd(hWnd));
    return IDOK;
}
