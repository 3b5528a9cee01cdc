// The settings kept between runs (settings/settings.h) through the layer's
// store (platform/settings_store.h), with what goes wrong said on the console:
// nothing of it ends the program, the defaults stand for what cannot be read.
#pragma once

#include "settings/settings.h"

// The settings as kept, with "rolvo: settings line N refused: ..." on
// standard error for each line refused, and a word when the store cannot be
// read.
Settings LoadKeptSettings();

// Keeps the settings for the next run. Where they cannot be kept, says so on
// standard error the first time, and they hold for this run only.
void KeepSettings(const Settings& settings);
