/*
 * Spreads one Settings value over the key, colour and HUD globals and the audio and window calls;
 * the start path runs through the same function.
 */
#include "session/apply_settings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/full_screen.h"
#include "app/globals.h"
#include "audio/audio.h"
#include "render/player_colors.h"
#include "session/session.h"

bool g_bHudShown = true;

LONG SoundBufferVolume(int volume) {
    // The logarithm of 0 is not finite, so silence is answered first. Half the highest volume
    // gives about -6.02 dB, returned as -602.
    if (volume <= 0) return DSBVOLUME_MIN;
    const double decibels = 20.0 * std::log10(static_cast<double>(volume) / kHighestVolume);
    return std::max<LONG>(DSBVOLUME_MIN, std::lround(decibels * 100.0));
}

void ApplySettings(const Settings& settings) {
    std::copy(std::begin(settings.keys), std::end(settings.keys), std::begin(g_playerKeys));
    SilenceEffects(!settings.sound);
    SetEffectsVolume(SoundBufferVolume(settings.volume));
    g_playerColors = PlayerColorsOf(settings.colours);
    g_bHudShown = settings.hud;
    ShowFullScreen(settings.fullScreen);
}

void ApplyStartSettings() {
    // Changed in a copy, so --no-hud never reaches g_settings.
    Settings started = g_settings;
    started.hud = g_options.hud;
    ApplySettings(started);
}
