#include "session/kept_settings.h"

#include <cstdio>
#include <string>

#include "platform/settings_store.h"
#include "settings/settings_text.h"

Settings LoadKeptSettings() {
    std::string text;
    std::string why;
    // One byte past the largest file, so that the reader sees it was longer.
    switch (LoadSettingsText(kMaxSettingsFileBytes + 1, &text, &why)) {
        case SETTINGS_NONE:
            return Settings{};
        case SETTINGS_UNREADABLE:
            std::fprintf(stderr, "rolvo: %s; the settings are the defaults\n", why.c_str());
            return Settings{};
        case SETTINGS_LOADED:
            break;
    }
    const SettingsReading reading = ReadSettings(text);
    for (const RefusedLine& refused : reading.refused)
        std::fprintf(stderr, "rolvo: settings line %d refused: %s\n", refused.line, refused.why.c_str());
    return reading.settings;
}

void KeepSettings(const Settings& settings) {
    static bool told = false;
    std::string why;
    if (SaveSettingsText(WriteSettings(settings), &why) || told) return;
    told = true;
    std::fprintf(stderr, "rolvo: %s; the settings hold until the program ends\n", why.c_str());
}
