#include "session/kept_settings.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/settings_store.h"
#include "settings/settings_text.h"

namespace {

constexpr size_t kRefusalsSaid = 10;

}  // namespace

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
    // A file of junk must not bury the console: the first few lines say what is wrong.
    const size_t said = std::min(reading.refused.size(), kRefusalsSaid);
    for (size_t i = 0; i < said; ++i)
        std::fprintf(stderr, "rolvo: settings line %d refused: %s\n", reading.refused[i].line,
                     reading.refused[i].why.c_str());
    if (reading.refused.size() > said)
        std::fprintf(stderr, "rolvo: %zu more settings lines refused\n", reading.refused.size() - said);
    return reading.settings;
}

void KeepSettings(const Settings& settings) {
    static bool told = false;
    std::string why;
    if (SaveSettingsText(WriteSettings(settings), &why) || told) return;
    told = true;
    std::fprintf(stderr, "rolvo: %s; the settings hold until the program ends\n", why.c_str());
}
