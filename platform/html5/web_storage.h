// One item of the browser's Web Storage by its key, for the settings
// (localStorage) and the tab's seat (sessionStorage). The storages throw
// where the page may not keep anything (a sandboxed frame, storage turned
// off) and when their quota is full: then a read finds it unreadable, a
// write fails.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum WebStorage { WEB_LOCAL_STORAGE, WEB_SESSION_STORAGE };

enum WebStorageRead { WEB_ITEM_READ, WEB_ITEM_NONE, WEB_ITEM_UNREADABLE };

// At most maxBytes of the item's UTF-8 into *text.
WebStorageRead ReadWebStorageItem(WebStorage storage, const char* key, size_t maxBytes, std::string* text);
bool WriteWebStorageItem(WebStorage storage, const char* key, std::string_view text);
void RemoveWebStorageItem(WebStorage storage, const char* key);
