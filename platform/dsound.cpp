#include "platform/dsound.h"

#include "al_dialect.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/process_end.h"

namespace {

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;

HRESULT Fail(HRESULT result) {
    SetLastError(static_cast<DWORD>(result));
    return result;
}

// True when the OpenAL calls since the last check failed; says why on stderr.
bool AlFailed(const char* call) {
    ALenum error = alGetError();
    if (error == AL_NO_ERROR) return false;
    fprintf(stderr, "%s: %s\n", call, alGetString(error));
    return true;
}

struct Samples;

// The OpenAL device and context behind a DirectSound object. When the device
// goes away (the sound server stopped), the layer opens the default device
// again, at most every kReopenInterval and only when the game asks for sound,
// and gives every buffer its samples and voices back there, so the game's
// buffer objects stay valid and simply sound again.
struct Device {
    ALCdevice* device;
    ALCcontext* context;
    std::vector<std::weak_ptr<Samples>> samples;  // every buffer's memory, for a reopened device
    std::chrono::steady_clock::time_point lastReopen{};
    bool reportedLost = false;

    // Each DirectSound object has its own context; OpenAL talks to the current one.
    void MakeCurrent() {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    bool Lost() {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
        return connected == ALC_FALSE;
    }

    // Makes the context current; false while the device is lost and could not
    // be opened again.
    bool Ready() {
        MakeCurrent();
        if (!Lost()) return true;
        if (!reportedLost) {
            fprintf(stderr, "DirectSound: the sound device was lost\n");
            reportedLost = true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - lastReopen < kReopenInterval) return false;
        lastReopen = now;
        return Reopen();
    }

private:
    static constexpr std::chrono::seconds kReopenInterval{2};

    bool Reopen();
};

// The memory of a sound buffer and its OpenAL copy, shared with its duplicates.
struct Samples {
    Device* device;
    std::unique_ptr<BYTE[]> bytes;
    DWORD size;
    DWORD frameSize;
    ALenum format;
    ALsizei rate;
    ALuint buffer;
    std::vector<ALuint> sources;  // one voice per buffer object, by its slot

    bool Contains(const void* start, DWORD length) const {
        auto first = reinterpret_cast<uintptr_t>(bytes.get());
        auto p = reinterpret_cast<uintptr_t>(start);
        return p >= first && p - first <= size && length <= size - (p - first);
    }

    bool AnyPlaying() const {
        return std::any_of(sources.begin(), sources.end(), [](ALuint source) {
            ALint state = AL_STOPPED;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            return state == AL_PLAYING;
        });
    }

    // OpenAL takes whole sample frames only.
    bool Upload() {
        alBufferData(buffer, format, bytes.get(), static_cast<ALsizei>(size - size % frameSize), rate);
        return !AlFailed("alBufferData");
    }
};

// Opens the default device with a context of its own; says why not on stderr
// when asked to.
bool OpenDefault(ALCdevice** device, ALCcontext** context, bool reportFailure) {
    *device = alcOpenDevice(nullptr);
    if (!*device) {
        if (reportFailure)
            fprintf(stderr, "alcOpenDevice: %s\n", alcGetString(nullptr, alcGetError(nullptr)));
        return false;
    }
    *context = alcCreateContext(*device, nullptr);
    if (!*context) {
        if (reportFailure)
            fprintf(stderr, "alcCreateContext: %s\n", alcGetString(*device, alcGetError(*device)));
        alcCloseDevice(*device);
        return false;
    }
    return true;
}

// The old device's objects are deleted while its context is still current;
// closing it then leaves nothing behind.
bool Device::Reopen() {
    ALCdevice* newDevice = nullptr;
    ALCcontext* newContext = nullptr;
    // Failures are not repeated here: OpenAL says once a try why it cannot connect.
    if (!OpenDefault(&newDevice, &newContext, false)) return false;
    std::erase_if(samples, [](const std::weak_ptr<Samples>& weak) { return weak.expired(); });
    for (const std::weak_ptr<Samples>& weak : samples) {
        const std::shared_ptr<Samples> shared = weak.lock();
        alDeleteSources(static_cast<ALsizei>(shared->sources.size()), shared->sources.data());
        alDeleteBuffers(1, &shared->buffer);
    }
    alcMakeContextCurrent(newContext);
    alcDestroyContext(context);
    alcCloseDevice(device);
    device = newDevice;
    context = newContext;
    bool restored = true;
    for (const std::weak_ptr<Samples>& weak : samples) {
        const std::shared_ptr<Samples> shared = weak.lock();
        alGenBuffers(1, &shared->buffer);
        alGenSources(static_cast<ALsizei>(shared->sources.size()), shared->sources.data());
        restored = !AlFailed("alGenSources") && shared->Upload() && restored;
    }
    reportedLost = false;
    fprintf(stderr, restored ? "DirectSound: the sound device is back\n"
                             : "DirectSound: the sound device is back, some sounds are not\n");
    return true;
}

class SoundBuffer final : public IDirectSoundBuffer {
public:
    SoundBuffer(std::shared_ptr<Samples> shared, size_t voice) : samples(std::move(shared)), slot(voice) {}

    HRESULT GetStatus(DWORD* pdwStatus) override;
    HRESULT Lock(DWORD dwOffset, DWORD dwBytes, void** ppvAudioPtr1, DWORD* pdwAudioBytes1,
                 void** ppvAudioPtr2, DWORD* pdwAudioBytes2, DWORD dwFlags) override;
    HRESULT Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags) override;
    HRESULT SetVolume(LONG lVolume) override;
    HRESULT Stop() override;
    HRESULT Unlock(void* pvAudioPtr1, DWORD dwAudioBytes1, void* pvAudioPtr2, DWORD dwAudioBytes2) override;

    const std::shared_ptr<Samples>& Shared() const { return samples; }

private:
    // The voice moves to a new source when the device is reopened.
    ALuint Source() const { return samples->sources[slot]; }

    bool Playing() const {
        ALint state = AL_STOPPED;
        alGetSourcei(Source(), AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    // Hundredths of a decibel as OpenAL's linear gain; the least is silence.
    ALfloat Gain() const {
        return volume == DSBVOLUME_MIN ? 0.0f : static_cast<ALfloat>(std::pow(10.0, volume / 2000.0));
    }

    std::shared_ptr<Samples> samples;
    size_t slot;
    LONG volume = DSBVOLUME_MAX;
};

// The game never releases its DirectSound object. Its device is closed when
// the game ends, before OpenAL's own clean-up would report it as an error.
std::vector<Device*> openDevices;

void CloseDevices() {
    alcMakeContextCurrent(nullptr);
    for (Device* open : openDevices) {
        alcDestroyContext(open->context);
        alcCloseDevice(open->device);
    }
    openDevices.clear();
}

class DirectSound final : public IDirectSound8 {
public:
    explicit DirectSound(Device opened) : device(opened) {
        if (openDevices.empty()) ReleaseAtProcessEnd(CloseDevices);
        openDevices.push_back(&device);
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* pcDSBufferDesc, IDirectSoundBuffer** ppDSBuffer,
                              IUnknown* pUnkOuter) override;
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* pDSBufferOriginal,
                                 IDirectSoundBuffer** ppDSBufferDuplicate) override;
    HRESULT SetCooperativeLevel(HWND hwnd, DWORD dwLevel) override;

private:
    Device device;
};

// The OpenAL format that plays this wave format, or 0 if none does.
ALenum AlFormat(const WAVEFORMATEX& format) {
    if (format.wFormatTag != WAVE_FORMAT_PCM || format.nSamplesPerSec < DSBFREQUENCY_MIN ||
        format.nSamplesPerSec > DSBFREQUENCY_MAX ||
        format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8)
        return 0;
    if (format.nChannels == 1 && format.wBitsPerSample == 8) return AL_FORMAT_MONO8;
    if (format.nChannels == 1 && format.wBitsPerSample == 16) return AL_FORMAT_MONO16;
    if (format.nChannels == 2 && format.wBitsPerSample == 8) return AL_FORMAT_STEREO8;
    if (format.nChannels == 2 && format.wBitsPerSample == 16) return AL_FORMAT_STEREO16;
    return 0;
}

// A buffer object is one OpenAL source; it takes the shared samples when played.
HRESULT NewSoundBuffer(const std::shared_ptr<Samples>& samples, IDirectSoundBuffer** out) {
    ALuint source = 0;
    alGenSources(1, &source);
    if (AlFailed("alGenSources")) return Fail(DSERR_OUTOFMEMORY);
    samples->sources.push_back(source);
    *out = new SoundBuffer(samples, samples->sources.size() - 1);
    return S_OK;
}

}  // namespace

HRESULT SoundBuffer::GetStatus(DWORD* pdwStatus) {
    if (!pdwStatus) return Fail(DSERR_INVALIDPARAM);
    if (!samples->device->Ready())
        *pdwStatus = DSBSTATUS_BUFFERLOST;
    else
        *pdwStatus = Playing() ? DSBSTATUS_PLAYING : 0;
    return S_OK;
}

// The buffer is a ring: a range that runs past the end goes on from the start.
HRESULT SoundBuffer::Lock(DWORD dwOffset, DWORD dwBytes, void** ppvAudioPtr1, DWORD* pdwAudioBytes1,
                          void** ppvAudioPtr2, DWORD* pdwAudioBytes2, DWORD dwFlags) {
    if (dwFlags & DSBLOCK_ENTIREBUFFER) dwBytes = samples->size;
    if (!ppvAudioPtr1 || !pdwAudioBytes1 || (dwFlags & ~DSBLOCK_ENTIREBUFFER) || dwOffset >= samples->size ||
        dwBytes == 0 || dwBytes > samples->size)
        return Fail(DSERR_INVALIDPARAM);
    DWORD first = std::min(dwBytes, samples->size - dwOffset);
    DWORD wrapped = dwBytes - first;
    if (wrapped && (!ppvAudioPtr2 || !pdwAudioBytes2)) return Fail(DSERR_INVALIDPARAM);
    if (!samples->device->Ready()) return Fail(DSERR_BUFFERLOST);

    *ppvAudioPtr1 = samples->bytes.get() + dwOffset;
    *pdwAudioBytes1 = first;
    if (ppvAudioPtr2) *ppvAudioPtr2 = wrapped ? samples->bytes.get() : nullptr;
    if (pdwAudioBytes2) *pdwAudioBytes2 = wrapped;
    return S_OK;
}

HRESULT SoundBuffer::Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags) {
    if (dwReserved1 || dwPriority || dwFlags) return Fail(DSERR_INVALIDPARAM);
    if (!samples->device->Ready()) return Fail(DSERR_BUFFERLOST);
    // A sound started while the output sleeps would play late, all at once
    // with the others of that time: it is dropped instead.
    if (!SoundOutputRunning(samples->device->context)) return S_OK;
    // DirectSound lets a playing buffer play on; alSourcePlay would restart it.
    if (Playing()) return S_OK;
    // Setting the buffer also rewinds a finished one-shot to its start. The
    // gain goes with every start: a reopened device's sources have their own.
    alSourcei(Source(), AL_BUFFER, static_cast<ALint>(samples->buffer));
    alSourcef(Source(), AL_GAIN, Gain());
    alSourcePlay(Source());
    if (AlFailed("alSourcePlay")) return Fail(DSERR_GENERIC);
    return S_OK;
}

HRESULT SoundBuffer::SetVolume(LONG lVolume) {
    if (lVolume < DSBVOLUME_MIN || lVolume > DSBVOLUME_MAX) return Fail(DSERR_INVALIDPARAM);
    volume = lVolume;
    // What plays now follows at once; on a lost device the next Play sets it.
    if (samples->device->Ready()) alSourcef(Source(), AL_GAIN, Gain());
    return S_OK;
}

HRESULT SoundBuffer::Stop() {
    // On a lost device nothing plays: there is nothing to stop.
    if (!samples->device->Ready()) return S_OK;
    alSourceStop(Source());
    if (AlFailed("alSourceStop")) return Fail(DSERR_GENERIC);
    return S_OK;
}

HRESULT SoundBuffer::Unlock(void* pvAudioPtr1, DWORD dwAudioBytes1, void* pvAudioPtr2, DWORD dwAudioBytes2) {
    if (!pvAudioPtr1 || !samples->Contains(pvAudioPtr1, dwAudioBytes1) ||
        (pvAudioPtr2 && !samples->Contains(pvAudioPtr2, dwAudioBytes2)))
        return Fail(DSERR_INVALIDPARAM);
    if (!samples->device->Ready()) return Fail(DSERR_BUFFERLOST);
    // OpenAL refuses new data for a buffer that a source still holds.
    if (samples->AnyPlaying()) return Fail(DSERR_INVALIDCALL);
    for (ALuint voice : samples->sources)
        alSourcei(voice, AL_BUFFER, 0);
    if (!samples->Upload()) return Fail(DSERR_GENERIC);
    return S_OK;
}

HRESULT DirectSound::CreateSoundBuffer(const DSBUFFERDESC* pcDSBufferDesc, IDirectSoundBuffer** ppDSBuffer,
                                       IUnknown* pUnkOuter) {
    if (!ppDSBuffer) return Fail(DSERR_INVALIDPARAM);
    *ppDSBuffer = nullptr;
    if (pUnkOuter) return Fail(DSERR_NOAGGREGATION);
    if (!pcDSBufferDesc || pcDSBufferDesc->dwSize != sizeof(DSBUFFERDESC) || !pcDSBufferDesc->lpwfxFormat ||
        pcDSBufferDesc->dwBufferBytes < DSBSIZE_MIN || pcDSBufferDesc->dwBufferBytes > DSBSIZE_MAX)
        return Fail(DSERR_INVALIDPARAM);
    const WAVEFORMATEX& format = *pcDSBufferDesc->lpwfxFormat;
    ALenum alFormat = AlFormat(format);
    if (!alFormat) return Fail(DSERR_INVALIDPARAM);

    auto samples = std::make_shared<Samples>();
    samples->device = &device;
    samples->size = pcDSBufferDesc->dwBufferBytes;
    samples->bytes.reset(new (std::nothrow) BYTE[samples->size]());
    if (!samples->bytes) return Fail(DSERR_OUTOFMEMORY);
    samples->frameSize = format.nBlockAlign;
    samples->format = alFormat;
    samples->rate = static_cast<ALsizei>(format.nSamplesPerSec);

    device.MakeCurrent();
    device.samples.push_back(samples);
    alGenBuffers(1, &samples->buffer);
    if (AlFailed("alGenBuffers")) return Fail(DSERR_OUTOFMEMORY);
    // A new buffer plays the silence it holds until it is filled.
    if (!samples->Upload()) {
        alDeleteBuffers(1, &samples->buffer);
        return Fail(DSERR_GENERIC);
    }
    HRESULT result = NewSoundBuffer(samples, ppDSBuffer);
    if (FAILED(result)) alDeleteBuffers(1, &samples->buffer);
    return result;
}

HRESULT DirectSound::DuplicateSoundBuffer(IDirectSoundBuffer* pDSBufferOriginal,
                                          IDirectSoundBuffer** ppDSBufferDuplicate) {
    if (!ppDSBufferDuplicate) return Fail(DSERR_INVALIDPARAM);
    *ppDSBufferDuplicate = nullptr;
    if (!pDSBufferOriginal) return Fail(DSERR_INVALIDPARAM);
    const std::shared_ptr<Samples>& samples = static_cast<SoundBuffer*>(pDSBufferOriginal)->Shared();
    samples->device->MakeCurrent();
    return NewSoundBuffer(samples, ppDSBufferDuplicate);
}

HRESULT DirectSound::SetCooperativeLevel(HWND, DWORD dwLevel) {
    if (dwLevel < DSSCL_NORMAL || dwLevel > DSSCL_WRITEPRIMARY) return Fail(DSERR_INVALIDPARAM);
    return S_OK;
}

HRESULT DirectSoundCreate8(const GUID* lpcGuidDevice, IDirectSound8** ppDS8, IUnknown* pUnkOuter) {
    if (!ppDS8) return Fail(DSERR_INVALIDPARAM);
    *ppDS8 = nullptr;
    if (pUnkOuter) return Fail(DSERR_NOAGGREGATION);
    if (lpcGuidDevice) return Fail(DSERR_NODRIVER);

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    if (!OpenDefault(&device, &context, true)) return Fail(DSERR_NODRIVER);
    auto* directSound = new DirectSound(Device{device, context, {}, {}, false});
    alcMakeContextCurrent(context);
    *ppDS8 = directSound;
    return S_OK;
}
