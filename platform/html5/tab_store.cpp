#include "platform/tab_store.h"

#include "web_storage.h"

namespace {

constexpr char kTabKey[] = "rolvo.seat";

}  // namespace

// A tab whose storage cannot be read keeps nothing.
bool LoadTabText(size_t maxBytes, std::string* text) {
    return ReadWebStorageItem(WEB_SESSION_STORAGE, kTabKey, maxBytes, text) == WEB_ITEM_READ;
}

void SaveTabText(std::string_view text) { WriteWebStorageItem(WEB_SESSION_STORAGE, kTabKey, text); }

void ForgetTabText() { RemoveWebStorageItem(WEB_SESSION_STORAGE, kTabKey); }
