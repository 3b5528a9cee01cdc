#include "audio/audio.h"

#include <cstdio>
#include <cstring>

namespace {

// Byte by byte; a byte that breaks a partial match is not looked at again
// as the start of a new one.
bool FindDataTag(FILE* file) {
    static const char tag[] = "data";
    while (!feof(file)) {
        int matched = 0;
        while (matched < 4 && fgetc(file) == tag[matched])
            ++matched;
        if (matched == 4) return true;
    }
    return false;
}

// Copies bytes from the file into the region until it is full or the file ends.
void ReadInto(FILE* file, void* region, DWORD length) {
    BYTE* bytes = static_cast<BYTE*>(region);
    for (DWORD i = 0; i < length; ++i) {
        int byte = fgetc(file);
        if (byte == EOF) return;
        bytes[i] = static_cast<BYTE>(byte);
    }
}

HRESULT FailLoad(FILE* file) {
    printf("open wave failed\n");
    fclose(file);
    return E_FAIL;
}

}  // namespace

HRESULT LoadWave(IDirectSoundBuffer** buffers, int count, const char* fileName) {
    DWORD dataLen = 0;
    WAVEFORMATEX waveFormat;
    DSBUFFERDESC bufferDesc;
    memset(&waveFormat, 0, sizeof waveFormat);
    memset(&bufferDesc, 0, sizeof bufferDesc);

    FILE* file = fopen(fileName, "rb");
    if (!file) {
        printf("open wave failed\n");
        return E_FAIL;
    }
    if (!FindDataTag(file)) {
        printf("%s has no \"data\" tag\n", fileName);
        return FailLoad(file);
    }

    printf("Data len: %i\n", static_cast<int>(dataLen));
    for (int shift = 0; shift < 32; shift += 8) {
        int byte = fgetc(file);
        if (byte == EOF) {
            printf("%s ends inside its data length\n", fileName);
            return FailLoad(file);
        }
        dataLen |= static_cast<DWORD>(byte) << shift;
        printf("Data len: %i\n", static_cast<int>(dataLen));
    }
    if (dataLen == 0) return FailLoad(file);

    // The file's own format chunk is not read: every sound is 16-bit mono at 44.1 kHz.
    waveFormat.wFormatTag = WAVE_FORMAT_PCM;
    waveFormat.nChannels = 1;
    waveFormat.nSamplesPerSec = 44100;
    waveFormat.nAvgBytesPerSec = 88200;
    waveFormat.nBlockAlign = 2;
    waveFormat.wBitsPerSample = 16;
    waveFormat.cbSize = 0;
    bufferDesc.dwSize = sizeof(DSBUFFERDESC);
    bufferDesc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    bufferDesc.dwBufferBytes = dataLen;
    bufferDesc.dwReserved = 0;
    bufferDesc.lpwfxFormat = &waveFormat;
    bufferDesc.guid3DAlgorithm = GUID_NULL;

    g_pDirectSound->CreateSoundBuffer(&bufferDesc, &buffers[0], NULL);
    if (!buffers[0]) {
        printf("Sound buffer creation failed: %i\n", static_cast<int>(GetLastError()));
        return FailLoad(file);
    }
    printf("Sound buffer creation worked! Woo!\n");

    void* soundBuffer1 = NULL;
    void* soundBuffer2 = NULL;
    DWORD soundBuffer1Len = 0;
    DWORD soundBuffer2Len = 0;
    if (buffers[0]->Lock(0, dataLen, &soundBuffer1, &soundBuffer1Len, &soundBuffer2, &soundBuffer2Len,
                         DSBLOCK_ENTIREBUFFER) != 0) {
        MessageBoxA(NULL, "sound buffer lock failed", "Rolvo.exe", MB_OK);
        fclose(file);
        return E_FAIL;
    }
    ReadInto(file, soundBuffer1, soundBuffer1Len);
    ReadInto(file, soundBuffer2, soundBuffer2Len);
    fclose(file);

    if (buffers[0]->Unlock(soundBuffer1, soundBuffer1Len, soundBuffer2, soundBuffer2Len) != 0) {
        MessageBoxA(NULL, "sound buffer unlock failed", "Rolvo.exe", MB_OK);
        return E_FAIL;
    }
    for (int i = 1; i < count; ++i)
        g_pDirectSound->DuplicateSoundBuffer(buffers[0], &buffers[i]);
    return S_OK;
}
