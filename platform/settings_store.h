// Where the program's settings are kept between runs, as one short text,
// the way the Win32 world kept them in the registry or an INI file: natively
// the file $XDG_CONFIG_HOME/rolvo/settings (else ~/.config/rolvo/settings),
// in the page the browser's localStorage under one key. What the text says
// is the settings' own (settings/settings_text.h).
//
// Implements: loading the whole text, saving it whole.
// Leaves out: keys and sections of their own, watching for changes, more
//   than one store.
// Differs from a registry or an INI file: natively, a save writes the text
//   to settings.new beside the file and renames it over the file, so that a
//   program that dies while saving leaves the last whole file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum SettingsLoad {
    SETTINGS_LOADED,      // *text holds the text
    SETTINGS_NONE,        // none was saved yet
    SETTINGS_UNREADABLE,  // there is something, but it cannot be read; *why says what
};

// Reads at most maxBytes of the text, so that however large a file was put
// there, no more than that is held.
SettingsLoad LoadSettingsText(size_t maxBytes, std::string* text, std::string* why);

// Replaces the text whole. False, *why saying what failed, where it cannot be
// kept; the text saved before then stays as it was.
bool SaveSettingsText(std::string_view text, std::string* why);
