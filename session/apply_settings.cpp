#include "session/apply_settings.h"

#include "session/session.h"

// The HUD switched off in the menu takes the scores and banners away at once.
void ApplySettings(const Settings& settings) {
    g_options.hud = settings.hud;
}
