// A sound buffer for the tests of what plays the effects: it answers only what
// the pools ask (its status, Play, Stop and its volume), and counts.
#pragma once

#include "platform/dsound.h"

class FakeBuffer final : public IDirectSoundBuffer {
public:
    explicit FakeBuffer(DWORD initialStatus, HRESULT playResult = S_OK)
        : status(initialStatus), result(playResult) {}

    HRESULT GetStatus(DWORD* pdwStatus) override {
        ++statusQueries;
        *pdwStatus = status;
        return S_OK;
    }
    HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override { return E_FAIL; }
    HRESULT Play(DWORD, DWORD, DWORD) override {
        ++plays;
        if (result != S_OK) SetLastError(1234);
        return result;
    }
    HRESULT SetVolume(LONG lVolume) override {
        volume = lVolume;
        return S_OK;
    }
    HRESULT Stop() override { return S_OK; }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return E_FAIL; }

    DWORD status;
    HRESULT result;
    int statusQueries = 0;
    int plays = 0;
    LONG volume = DSBVOLUME_MAX;
};
