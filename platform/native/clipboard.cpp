#include "platform/clipboard.h"

#include "platform/native/sdl_window.h"
#include "platform/pasted_text.h"

bool IsPasteKey(const SDL_Keysym& key) {
    const WPARAM vk = VirtualKeyFromSdl(key);
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    const bool alt = (key.mod & KMOD_ALT) != 0;  // with Ctrl, AltGr: a character, not a paste
    return !alt && ((vk == 'V' && ctrl) || (vk == VK_INSERT && shift && !ctrl));
}

// SDL reads the clipboard only while its video runs, that is once there is a window.
std::string ReadPastedText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return {};
    char* raw = SDL_GetClipboardText();
    std::string text = PastedTextFrom(raw ? raw : "");
    SDL_free(raw);
    return text;
}
