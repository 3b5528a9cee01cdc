// LoadWave on arbitrary files, over the real DirectSound layer with OpenAL's
// null driver. Besides the sanitizers' checks, every input is held against
// what the file format allows: a buffer exists only for a real data length,
// has exactly that size and holds the file's bytes after the length.
#include "audio/audio.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Sound buffers are never released, so every loaded input stays in memory
// until the process ends; lengths beyond this are not tried, to keep that small.
constexpr DWORD kLargestLengthTried = 64 * 1024;

std::string g_directory;
std::string g_path;

struct Expected {
    bool buffer;       // whether a sound buffer must be made
    DWORD length;      // the declared data length, when there is one
    size_t dataStart;  // where the samples start in the file
};

// The rules of the format, independently of the loader: the first "data" found
// byte by byte (a byte that breaks a partial match is not looked at again),
// then four length bytes, least significant first. Lengths of 0, or outside
// DirectSound's buffer sizes, make no buffer.
Expected Reference(const uint8_t* data, size_t size) {
    static const char tag[] = "data";
    size_t at = 0;
    int matched = 0;
    while (at < size && matched < 4)
        matched = data[at++] == tag[matched] ? matched + 1 : 0;
    if (matched < 4 || size - at < 4) return {false, 0, 0};
    DWORD length = 0;
    for (int i = 0; i < 4; ++i)
        length |= static_cast<DWORD>(data[at + i]) << (8 * i);
    const bool buffer = length >= DSBSIZE_MIN && length <= DSBSIZE_MAX;
    return {buffer, length, at + 4};
}

[[noreturn]] void Fail(const char* what, const Expected& expected) {
    fprintf(stderr, "LoadWave: %s (expected %s, declared length %u)\n", what,
            expected.buffer ? "a buffer" : "no buffer", static_cast<unsigned>(expected.length));
    abort();
}

void RemoveDirectory() {
    unlink(g_path.c_str());
    rmdir(g_directory.c_str());
}

// What the buffer holds, read through Lock as the game would see it.
void CheckContents(IDirectSoundBuffer* buffer, const uint8_t* data, size_t size, const Expected& expected) {
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstLength = 0;
    DWORD secondLength = 0;
    if (buffer->Lock(0, 0, &first, &firstLength, &second, &secondLength, DSBLOCK_ENTIREBUFFER) != S_OK)
        Fail("the loaded buffer cannot be locked", expected);
    std::string contents(static_cast<const char*>(first), firstLength);
    if (second) contents.append(static_cast<const char*>(second), secondLength);
    if (buffer->Unlock(first, firstLength, second, secondLength) != S_OK)
        Fail("the loaded buffer cannot be unlocked", expected);

    if (contents.size() != expected.length) Fail("buffer size differs from the declared length", expected);
    // The file's bytes up to its end; the rest of the buffer stays silent.
    const size_t filled = std::min<size_t>(expected.length, size - expected.dataStart);
    if (memcmp(contents.data(), data + expected.dataStart, filled) != 0)
        Fail("buffer does not hold the bytes after the length", expected);
    if (contents.find_first_not_of('\0', filled) != std::string::npos)
        Fail("buffer written beyond the file's end", expected);
}

}  // namespace

// The game never releases its sound buffers, nor does this target: they are
// not leaks.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

// LoadWave shows a box only when a new buffer cannot be locked or unlocked,
// which no input may cause.
int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT) {
    fprintf(stderr, "message box %s: %s\n", lpCaption, lpText);
    abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    // In memory where there is a tmpfs: rewriting a file on ext4 waits for
    // the disk on every input.
    std::string directory = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : P_tmpdir;
    directory += "/rolvo_wave_fuzzer.XXXXXX";
    if (!mkdtemp(directory.data())) {
        perror("mkdtemp");
        abort();
    }
    g_directory = directory;
    g_path = g_directory + "/input.wav";
    atexit(RemoveDirectory);

    // Each loaded input keeps five sources; OpenAL's default limit of 256
    // would stop the loads after some fifty inputs.
    const std::string config = g_directory + "/alsoft.conf";
    FILE* file = fopen(config.c_str(), "w");
    if (!file || fputs("sources = 4000000\n", file) == EOF || fclose(file) != 0) {
        perror(config.c_str());
        abort();
    }
    setenv("ALSOFT_CONF", config.c_str(), 1);

    if (DirectSoundCreate8(nullptr, &g_pDirectSound, nullptr) != S_OK) {
        fprintf(stderr, "DirectSoundCreate8 failed with the null driver\n");
        abort();
    }
    unlink(config.c_str());
    // The loader's "Data len" lines would drown the fuzzer's own report.
    if (!freopen("/dev/null", "w", stdout)) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Expected expected = Reference(data, size);
    if (expected.buffer && expected.length > kLargestLengthTried) return -1;

    FILE* file = fopen(g_path.c_str(), "wb");
    if (!file || fwrite(data, 1, size, file) != size || fclose(file) != 0) {
        perror(g_path.c_str());
        abort();
    }

    IDirectSoundBuffer* slots[EFFECT_COPIES] = {};
    const HRESULT result = LoadWave(slots, EFFECT_COPIES, g_path.c_str());
    if (!expected.buffer) {
        if (result != E_FAIL) Fail("succeeded", expected);
        if (std::any_of(std::begin(slots), std::end(slots),
                        [](IDirectSoundBuffer* s) { return s != nullptr; }))
            Fail("made a buffer", expected);
        return 0;
    }
    if (result != S_OK) Fail("failed", expected);
    if (!slots[0]) Fail("made no buffer", expected);
    CheckContents(slots[0], data, size, expected);
    for (int i = 1; i < EFFECT_COPIES; ++i) {
        if (!slots[i] || slots[i] == slots[0]) Fail("made no duplicate", expected);
    }
    return 0;
}
