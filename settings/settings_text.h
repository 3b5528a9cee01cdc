// The settings as a short text file a person can read and edit: one
// "name = value" a line, blank lines and lines of "#" comments between them.
// The file comes from outside: every line is bounded and checked, and a line
// that is not right leaves its setting at the default.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

constexpr size_t kMaxSettingsLineBytes = 256;
constexpr size_t kMaxSettingsFileBytes = 16 * 1024;

struct RefusedLine {
    int line;         // from 1
    std::string why;  // for the console: printable, and bounded by the line's length
};

struct SettingsReading {
    Settings settings;
    std::vector<RefusedLine> refused;  // in the order of the lines
};

// Reads what it can: a line longer than kMaxSettingsLineBytes, an unknown
// name, a bad value, or a key another of the players' commands has, is
// refused, and the settings of the other lines stand. Of a name given twice
// the later line counts. A text longer than kMaxSettingsFileBytes is read up
// to that length and its rest refused, once.
SettingsReading ReadSettings(std::string_view text);

// The whole record, every setting in a fixed order, which ReadSettings reads
// back equal.
std::string WriteSettings(const Settings& settings);
