#include "platform/settings_store.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

namespace {

constexpr char kStorageKey[] = "rolvo.settings";

}  // namespace

// localStorage throws where the page may not keep anything (a sandboxed
// frame, storage turned off) and when its quota is full.

// The item's length in UTF-8; -1 when there is none, -2 when it cannot be read.
EM_JS(int, StoredItemBytes, (const char* key), {
    try {
        const value = localStorage.getItem(UTF8ToString(key));
        return value === null ? -1 : lengthBytesUTF8(value);
    } catch (error) {
        return -2;
    }
});

// At most size - 1 bytes of the item, and its terminating zero.
EM_JS(void, CopyStoredItem, (const char* key, char* buffer, int size), {
    let value = "";
    try {
        value = localStorage.getItem(UTF8ToString(key)) || "";
    } catch (error) {
    }
    stringToUTF8(value, buffer, size);
});

EM_JS(int, StoreItem, (const char* key, const char* text, int length), {
    try {
        localStorage.setItem(UTF8ToString(key), UTF8ToString(text, length));
        return 1;
    } catch (error) {
        return 0;
    }
});

SettingsLoad LoadSettingsText(size_t maxBytes, std::string* text, std::string* why) {
    const int bytes = StoredItemBytes(kStorageKey);
    if (bytes == -1) return SETTINGS_NONE;
    if (bytes < 0) {
        *why = "the page may not read its localStorage";
        return SETTINGS_UNREADABLE;
    }
    const size_t kept = std::min(static_cast<size_t>(bytes), maxBytes);
    text->assign(kept + 1, '\0');
    CopyStoredItem(kStorageKey, text->data(), static_cast<int>(kept + 1));
    text->resize(std::char_traits<char>::length(text->c_str()));
    return SETTINGS_LOADED;
}

bool SaveSettingsText(std::string_view text, std::string* why) {
    if (StoreItem(kStorageKey, text.data(), static_cast<int>(text.size()))) return true;
    *why = "the page may not keep its localStorage";
    return false;
}
