#include "platform/settings_store.h"

#include "web_storage.h"

namespace {

constexpr char kStorageKey[] = "rolvo.settings";

}  // namespace

SettingsLoad LoadSettingsText(size_t maxBytes, std::string* text, std::string* why) {
    switch (ReadWebStorageItem(WEB_LOCAL_STORAGE, kStorageKey, maxBytes, text)) {
        case WEB_ITEM_READ:
            return SETTINGS_LOADED;
        case WEB_ITEM_NONE:
            return SETTINGS_NONE;
        default:
            *why = "the page may not read its localStorage";
            return SETTINGS_UNREADABLE;
    }
}

bool SaveSettingsText(std::string_view text, std::string* why) {
    if (WriteWebStorageItem(WEB_LOCAL_STORAGE, kStorageKey, text)) return true;
    *why = "the page may not keep its localStorage";
    return false;
}
