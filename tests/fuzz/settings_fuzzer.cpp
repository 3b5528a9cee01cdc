// The settings file the program reads at start, which anyone may have
// edited: besides the sanitizers' checks, each refused line must be one of
// the text's lines with a printable reason, and what was read must write out
// and read back equal, with nothing refused.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/settings_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SettingsReading reading = ReadSettings(text);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const RefusedLine& refused : reading.refused) {
        if (refused.line < 1 || refused.line > lines || refused.why.size() > 2 * kMaxSettingsLineBytes)
            std::abort();
        for (unsigned char c : refused.why)
            if (c < 0x20 || c == 0x7f) std::abort();
    }
    const SettingsReading again = ReadSettings(WriteSettings(reading.settings));
    if (!(again.settings == reading.settings) || !again.refused.empty()) std::abort();
    return 0;
}
