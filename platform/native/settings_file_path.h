// The desktop's settings file (platform/settings_store.h), after the XDG base
// directories: $XDG_CONFIG_HOME/rolvo/settings, else ~/.config/rolvo/settings.
// An empty or relative XDG_CONFIG_HOME counts as unset.
#pragma once

#include <string>

// Empty where neither XDG_CONFIG_HOME nor HOME names a folder.
std::string SettingsFilePath();
