#include "web_storage.h"

#include <emscripten.h>

#include <algorithm>

// The item's length in UTF-8; -1 when there is none, -2 when it cannot be read.
EM_JS(int, StoredItemBytes, (int storage, const char* key), {
    try {
        const value = (storage ? sessionStorage : localStorage).getItem(UTF8ToString(key));
        return value === null ? -1 : lengthBytesUTF8(value);
    } catch (error) {
        return -2;
    }
});

// At most size - 1 bytes of the item, and its terminating zero.
EM_JS(void, CopyStoredItem, (int storage, const char* key, char* buffer, int size), {
    let value = "";
    try {
        value = (storage ? sessionStorage : localStorage).getItem(UTF8ToString(key)) || "";
    } catch (error) {
    }
    stringToUTF8(value, buffer, size);
});

EM_JS(int, StoreItem, (int storage, const char* key, const char* text, int length), {
    try {
        (storage ? sessionStorage : localStorage).setItem(UTF8ToString(key), UTF8ToString(text, length));
        return 1;
    } catch (error) {
        return 0;
    }
});

EM_JS(void, RemoveStoredItem, (int storage, const char* key), {
    try {
        (storage ? sessionStorage : localStorage).removeItem(UTF8ToString(key));
    } catch (error) {
    }
});

WebStorageRead ReadWebStorageItem(WebStorage storage, const char* key, size_t maxBytes, std::string* text) {
    const int bytes = StoredItemBytes(storage, key);
    if (bytes == -1) return WEB_ITEM_NONE;
    if (bytes < 0) return WEB_ITEM_UNREADABLE;
    const size_t kept = std::min(static_cast<size_t>(bytes), maxBytes);
    text->assign(kept + 1, '\0');
    CopyStoredItem(storage, key, text->data(), static_cast<int>(kept + 1));
    text->resize(std::char_traits<char>::length(text->c_str()));
    return WEB_ITEM_READ;
}

bool WriteWebStorageItem(WebStorage storage, const char* key, std::string_view text) {
    return StoreItem(storage, key, text.data(), static_cast<int>(text.size()));
}

void RemoveWebStorageItem(WebStorage storage, const char* key) { RemoveStoredItem(storage, key); }
