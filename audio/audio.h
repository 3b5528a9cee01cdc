// The four sound effects: loaded from WAV files at start-up, played from pools
// of buffers while the game runs.
#pragma once

#include "platform/dsound.h"
#include "platform/win32.h"

enum Effect { EFFECT_GAME_OVER, EFFECT_ZAP, EFFECT_SLIDE, EFFECT_CLUNK };

// Copies of a pooled effect that can sound at once.
constexpr int EFFECT_COPIES = 5;

extern IDirectSound8* g_pDirectSound;
extern IDirectSoundBuffer* g_pClunkBuffers[EFFECT_COPIES];
extern IDirectSoundBuffer* g_pSlideBuffers[EFFECT_COPIES];
extern IDirectSoundBuffer* g_pZapBuffers[EFFECT_COPIES];
extern IDirectSoundBuffer* g_pGameOverBuffer;

HRESULT InitSound(HWND hWnd, HINSTANCE hInstance);

// Loads the samples after the file's "data" tag into buffers[0] and fills
// buffers[1] to buffers[count - 1] with duplicates of it.
HRESULT LoadWave(IDirectSoundBuffer** buffers, int count, const char* fileName);

void PlayEffect(Effect effect);

// Every copy of every effect at this volume, in hundredths of a decibel
// (DSBVOLUME_MIN to DSBVOLUME_MAX, the samples as they are).
void SetEffectsVolume(LONG volume);

// While silenced (the sound is off), PlayEffect starts nothing.
void SilenceEffects(bool silent);

// While held, PlayEffect starts nothing (the game is paused).
void HoldEffects(bool hold);

// Every copy that sounds falls silent, and the hold is let go: what one mode
// of play started must not go on into the next.
void StopEffects();
