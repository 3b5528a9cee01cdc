// The settings take effect in the running program: what the menu changed, and
// the kept settings at start.
#pragma once

#include "settings/settings.h"

void ApplySettings(const Settings& settings);
