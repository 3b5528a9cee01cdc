#include "audio/audio.h"

#include <cstdio>
#include <initializer_list>

IDirectSound8* g_pDirectSound;
IDirectSoundBuffer* g_pClunkBuffers[EFFECT_COPIES];
IDirectSoundBuffer* g_pSlideBuffers[EFFECT_COPIES];
IDirectSoundBuffer* g_pZapBuffers[EFFECT_COPIES];
IDirectSoundBuffer* g_pGameOverBuffer;

namespace {

bool effectsHeld;
bool effectsSilent;

// Every buffer of every effect that loaded.
template <typename Action>
void ForEachBuffer(Action action) {
    for (IDirectSoundBuffer** copies : {g_pClunkBuffers, g_pSlideBuffers, g_pZapBuffers}) {
        for (int i = 0; i < EFFECT_COPIES; ++i)
            if (copies[i]) action(copies[i]);
    }
    if (g_pGameOverBuffer) action(g_pGameOverBuffer);
}

void Play(IDirectSoundBuffer* buffer) {
    if (buffer->Play(0, 0, 0) != 0) printf("Play failed: %i\n", static_cast<int>(GetLastError()));
}

// Copies whose load or duplication failed are missing and skipped; a copy
// that reports anything but idle, a lost one too, is left alone.
void PlayIdleCopy(IDirectSoundBuffer** copies) {
    for (int i = 0; i < EFFECT_COPIES; ++i) {
        if (!copies[i]) continue;
        DWORD dwStatus = 0;
        copies[i]->GetStatus(&dwStatus);
        if (dwStatus == 0) {
            Play(copies[i]);
            return;
        }
    }
}

}  // namespace

HRESULT InitSound(HWND hWnd, HINSTANCE) {
    if (DirectSoundCreate8(NULL, &g_pDirectSound, NULL) != 0) {
        char buffer[256];
        snprintf(buffer, sizeof buffer, "DirectSoundCreate8() failed: %i", static_cast<int>(GetLastError()));
        MessageBoxA(NULL, buffer, "Rolvo.exe", MB_OK);
        return E_FAIL;
    }
    if (g_pDirectSound->SetCooperativeLevel(hWnd, DSSCL_PRIORITY) != 0) {
        MessageBoxA(NULL, "SetCooperativeLevel failed", "Rolvo.exe", MB_OK);
        return E_FAIL;
    }
    // An effect that does not load stays silent; the game plays on without it.
    LoadWave(g_pClunkBuffers, EFFECT_COPIES, "clunk.wav");
    LoadWave(g_pSlideBuffers, EFFECT_COPIES, "slide.wav");
    LoadWave(g_pZapBuffers, EFFECT_COPIES, "zap.wav");
    LoadWave(&g_pGameOverBuffer, 0, "gameover.wav");
    return S_OK;
}

void HoldEffects(bool hold) {
    effectsHeld = hold;
}

void SetEffectsVolume(LONG volume) {
    ForEachBuffer([volume](IDirectSoundBuffer* buffer) { buffer->SetVolume(volume); });
}

void SilenceEffects(bool silent) {
    effectsSilent = silent;
}

void StopEffects() {
    ForEachBuffer([](IDirectSoundBuffer* buffer) { buffer->Stop(); });
    effectsHeld = false;
}

void PlayEffect(Effect effect) {
    if (effectsHeld || effectsSilent) return;
    switch (effect) {
        case EFFECT_GAME_OVER:
            // A single buffer, played again whatever its state.
            if (g_pGameOverBuffer) Play(g_pGameOverBuffer);
            break;
        case EFFECT_ZAP:
            PlayIdleCopy(g_pZapBuffers);
            break;
        case EFFECT_SLIDE:
            PlayIdleCopy(g_pSlideBuffers);
            break;
        case EFFECT_CLUNK:
            PlayIdleCopy(g_pClunkBuffers);
            break;
    }
}
