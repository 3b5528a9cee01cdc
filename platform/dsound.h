// DirectSound 8 subset over OpenAL Soft: the calls the game's sound effects use.
//
// Implements: DirectSoundCreate8 on the default device; SetCooperativeLevel,
//   CreateSoundBuffer (secondary PCM buffers, 8 or 16 bit, mono or stereo) and
//   DuplicateSoundBuffer; a buffer's Lock, Unlock, GetStatus, one-shot Play, Stop
//   and SetVolume (OpenAL's gain, in hundredths of a decibel).
// Leaves out: COM (QueryInterface, AddRef, Release: the game never releases its
//   objects), device GUIDs and enumeration, primary buffers, looping,
//   cursor positions, GetVolume, pan, frequency, 3D, effects, notifications, Restore.
// Differs: the cooperative level is checked, then ignored, and so is the window;
//   dwFlags are hints only (SetVolume works without DSBCAPS_CTRLVOLUME); DSBUFFERDESC::dwSize is this build's sizeof (40 on
//   64-bit); Unlock hands the samples to the mixer and fails with
//   DSERR_INVALIDCALL while a copy of the buffer plays; a partial last sample
//   frame is not played; a buffer is lost only while the device is gone (the
//   sound server stopped): the layer opens the default device again, at most
//   every two seconds when a buffer is used, and gives every buffer its samples
//   back there, so no Restore or refill is needed; every failure sets the
//   last-error code to its HRESULT; the device in use is closed when WinMain
//   returns, where Windows would close it as the process ends. In the browser
//   (emscripten's OpenAL over Web Audio) Play drops the sound, returning S_OK,
//   until a key press has let the page's audio start.
#pragma once

#include "platform/win32.h"

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
inline constexpr GUID GUID_NULL{};

struct IUnknown;

#define WAVE_FORMAT_PCM 1

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
    GUID guid3DAlgorithm;
};

#define DSSCL_PRIORITY 0x00000002

#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080

#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF

#define DSBLOCK_ENTIREBUFFER 0x00000002

#define DSBVOLUME_MIN -10000  // silence
#define DSBVOLUME_MAX 0       // the samples as they are

#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002

#define DSERR_GENERIC E_FAIL
#define DSERR_INVALIDPARAM ((HRESULT)0x80070057)
#define DSERR_OUTOFMEMORY ((HRESULT)0x8007000E)
#define DSERR_NOAGGREGATION ((HRESULT)0x80040110)
#define DSERR_INVALIDCALL ((HRESULT)0x88780032)
#define DSERR_NODRIVER ((HRESULT)0x88780078)
#define DSERR_BUFFERLOST ((HRESULT)0x88780096)

class IDirectSoundBuffer {
public:
    virtual HRESULT GetStatus(DWORD* pdwStatus) = 0;
    virtual HRESULT Lock(DWORD dwOffset, DWORD dwBytes, void** ppvAudioPtr1, DWORD* pdwAudioBytes1,
                         void** ppvAudioPtr2, DWORD* pdwAudioBytes2, DWORD dwFlags) = 0;
    virtual HRESULT Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags) = 0;
    virtual HRESULT SetVolume(LONG lVolume) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(void* pvAudioPtr1, DWORD dwAudioBytes1, void* pvAudioPtr2,
                           DWORD dwAudioBytes2) = 0;

protected:
    ~IDirectSoundBuffer() = default;
};

class IDirectSound8 {
public:
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* pcDSBufferDesc, IDirectSoundBuffer** ppDSBuffer,
                                      IUnknown* pUnkOuter) = 0;
    virtual HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* pDSBufferOriginal,
                                         IDirectSoundBuffer** ppDSBufferDuplicate) = 0;
    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD dwLevel) = 0;

protected:
    ~IDirectSound8() = default;
};

HRESULT DirectSoundCreate8(const GUID* lpcGuidDevice, IDirectSound8** ppDS8, IUnknown* pUnkOuter);
