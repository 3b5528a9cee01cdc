// The settings take effect: the players' keys, the sound and its volume, the
// players' colours, the HUD and the full screen, at start and whenever the
// menu changes them.
#pragma once

#include "platform/dsound.h"
#include "settings/settings.h"

// The hundredths of a decibel (DSBVOLUME_MIN to DSBVOLUME_MAX) of a volume of
// 0 to kHighestVolume, heard as even steps: 20 log10(volume / highest) dB,
// 0 silence.
LONG SoundBufferVolume(int volume);

// The settings take effect at once, the sound's on the effects playing too;
// called once the sound, the HUD and the window are set up.
void ApplySettings(const Settings& settings);

// At start: the kept settings (g_settings), with the command line's --no-hud
// over them.
void ApplyStartSettings();
