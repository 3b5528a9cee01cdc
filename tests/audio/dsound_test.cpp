/*
 * Checks the DirectSound layer through its COM-style interface: which buffers can be created, how
 * volume and locking treat their ranges, and how duplicates and repeated playing behave. The
 * fixture makes a device for each test, and most tests get their buffers from its Create. Sample
 * contents are written and read by helpers, while play state is polled through the buffer's
 * status. The last test measures real time, so it needs a machine that is not badly held up.
 */
#include "platform/dsound.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "tests/audio/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fills in a consistent format; tests break single fields afterwards. 8-bit stereo at 22050 Hz has
// blocks of 2 * 8 / 8 = 2 bytes and so 44100 bytes a second.
WAVEFORMATEX Pcm(WORD channels, WORD bits, DWORD rate = 44100) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    format.wBitsPerSample = bits;
    return format;
}

class DirectSoundTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(DirectSoundCreate8(nullptr, &directSound, nullptr), S_OK);
        ASSERT_EQ(directSound->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), S_OK);
    }

    // 16-bit mono at 44100 Hz uses 88200 bytes a second, so the size also sets the playing time:
    // 44100 bytes last half a second. A failure is reported but does not end the test; the caller
    // then holds a null pointer.
    IDirectSoundBuffer* Create(DWORD bytes) {
        WAVEFORMATEX format = Pcm(1, 16);
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
        desc.dwBufferBytes = bytes;
        desc.lpwfxFormat = &format;
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(directSound->CreateSoundBuffer(&desc, &buffer, nullptr), S_OK);
        return buffer;
    }

    // Seconds from start until the buffer stops playing, or -1 after 5 s.
    static double SecondsUntilIdle(IDirectSoundBuffer* buffer, Clock::time_point start) {
        while (Clock::now() - start < std::chrono::seconds(5)) {
            if (Status(buffer) == 0) return std::chrono::duration<double>(Clock::now() - start).count();
            // Polling every 5 ms means the result can lie a little after the true end, never
            // before it.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    IDirectSound8* directSound = nullptr;
};

TEST_F(DirectSoundTest, CreateSoundBufferTakesPlayablePcmAndRefusesTheRest) {
    const DWORD wrongSize = 36;
    WAVEFORMATEX floats = Pcm(1, 32);
    floats.wFormatTag = 3;
    WAVEFORMATEX badAlign = Pcm(1, 16);
    // 16-bit mono needs blocks of 1 * 16 / 8 = 2 bytes, so 4 contradicts the other fields.
    badAlign.nBlockAlign = 4;
    // Each refused case has one thing wrong. The 24-bit and six-channel cases use 1200 bytes, a
    // multiple of their 3-byte and 12-byte blocks, so that the size cannot be the cause.
    const struct {
        const char* name;
        DWORD dwSize;
        DWORD bytes;
        bool withFormat;
        WAVEFORMATEX format;
        HRESULT result;
    } cases[] = {
        {"16-bit mono", sizeof(DSBUFFERDESC), 88200, true, Pcm(1, 16), S_OK},
        {"8-bit stereo at 22050 Hz", sizeof(DSBUFFERDESC), 1000, true, Pcm(2, 8, 22050), S_OK},
        {"smallest size", sizeof(DSBUFFERDESC), DSBSIZE_MIN, true, Pcm(1, 16), S_OK},
        {"size 0", sizeof(DSBUFFERDESC), 0, true, Pcm(1, 16), DSERR_INVALIDPARAM},
        {"below the smallest size", sizeof(DSBUFFERDESC), DSBSIZE_MIN - 1, true, Pcm(1, 16),
         DSERR_INVALIDPARAM},
        {"above the largest size", sizeof(DSBUFFERDESC), DSBSIZE_MAX + 1u, true, Pcm(1, 16),
         DSERR_INVALIDPARAM},
        {"record size of another build", wrongSize, 1000, true, Pcm(1, 16), DSERR_INVALIDPARAM},
        {"no format", sizeof(DSBUFFERDESC), 1000, false, Pcm(1, 16), DSERR_INVALIDPARAM},
        {"float samples", sizeof(DSBUFFERDESC), 1000, true, floats, DSERR_INVALIDPARAM},
        {"24-bit samples", sizeof(DSBUFFERDESC), 1200, true, Pcm(1, 24), DSERR_INVALIDPARAM},
        {"six channels", sizeof(DSBUFFERDESC), 1200, true, Pcm(6, 16), DSERR_INVALIDPARAM},
        {"block align that does not fit", sizeof(DSBUFFERDESC), 1000, true, badAlign, DSERR_INVALIDPARAM},
        {"rate below 100 Hz", sizeof(DSBUFFERDESC), 1000, true, Pcm(1, 16, 50), DSERR_INVALIDPARAM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WAVEFORMATEX format = c.format;
        DSBUFFERDESC desc{};
        desc.dwSize = c.dwSize;
        desc.dwBufferBytes = c.bytes;
        desc.lpwfxFormat = c.withFormat ? &format : nullptr;
        IDirectSoundBuffer* buffer = nullptr;
        SetLastError(0);
        EXPECT_EQ(directSound->CreateSoundBuffer(&desc, &buffer, nullptr), c.result);
        if (c.result == S_OK) {
            ASSERT_NE(buffer, nullptr);
            // A new buffer reads as zeros through its whole length.
            EXPECT_EQ(Contents(buffer), Bytes(c.bytes, 0));
        } else {
            EXPECT_EQ(buffer, nullptr);
            // A refusal leaves its result code as the last error too, which lets callers print it
            // with GetLastError.
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.result));
        }
    }
}

// The unit is a hundredth of a decibel, so -602 is -6.02 dB, about half the amplitude. Both ends
// of the range are accepted and one step beyond either is refused.
TEST_F(DirectSoundTest, SetVolumeTakesHundredthsOfADecibelFromSilenceToFull) {
    IDirectSoundBuffer* buffer = Create(8);
    const struct {
        LONG volume;
        HRESULT result;
    } cases[] = {
        {DSBVOLUME_MIN, S_OK}, {-602, S_OK}, {DSBVOLUME_MAX, S_OK},
        {DSBVOLUME_MIN - 1, DSERR_INVALIDPARAM}, {DSBVOLUME_MAX + 1, DSERR_INVALIDPARAM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        SetLastError(0);
        EXPECT_EQ(buffer->SetVolume(c.volume), c.result);
        EXPECT_EQ(GetLastError(), c.result == S_OK ? 0u : static_cast<DWORD>(c.result));
    }
    EXPECT_EQ(buffer->Play(0, 0, 0), S_OK);
}

TEST_F(DirectSoundTest, LockTreatsTheBufferAsARing) {
    IDirectSoundBuffer* buffer = Create(8);
    ASSERT_NE(buffer, nullptr);
    void* start = nullptr;
    DWORD length = 0;
    // Locks the whole buffer once to learn where its memory starts; the cases below are checked as
    // offsets from there.
    ASSERT_EQ(buffer->Lock(0, 0, &start, &length, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), S_OK);
    ASSERT_EQ(buffer->Unlock(start, length, nullptr, 0), S_OK);
    const BYTE* base = static_cast<BYTE*>(start);

    // Four bytes from offset 6 of 8 come in two parts: 2 bytes at 6 and 2 at the start. With
    // DSBLOCK_ENTIREBUFFER the byte count of 0 is ignored, while without it 0 is refused, as are
    // an offset at the end and a length above the buffer's.
    const struct {
        DWORD offset, bytes, flags;
        HRESULT result;
        DWORD firstOffset, firstLength, secondLength;
    } cases[] = {
        {0, 0, DSBLOCK_ENTIREBUFFER, S_OK, 0, 8, 0},
        {0, 4, 0, S_OK, 0, 4, 0},
        {6, 4, 0, S_OK, 6, 2, 2},
        {8, 1, 0, DSERR_INVALIDPARAM, 0, 0, 0},
        {0, 0, 0, DSERR_INVALIDPARAM, 0, 0, 0},
        {0, 9, 0, DSERR_INVALIDPARAM, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", bytes " << c.bytes);
        void* first = nullptr;
        void* second = nullptr;
        DWORD firstLength = 0;
        DWORD secondLength = 0;
        ASSERT_EQ(buffer->Lock(c.offset, c.bytes, &first, &firstLength, &second, &secondLength, c.flags),
                  c.result);
        if (c.result != S_OK) continue;
        EXPECT_EQ(first, base + c.firstOffset);
        EXPECT_EQ(firstLength, c.firstLength);
        // Without a wrap the second part is a null pointer with length 0.
        EXPECT_EQ(second, c.secondLength ? base : nullptr);
        EXPECT_EQ(secondLength, c.secondLength);
        EXPECT_EQ(buffer->Unlock(first, firstLength, second, secondLength), S_OK);
    }
}

TEST_F(DirectSoundTest, DuplicateSharesTheSamplesAndPlaysOnItsOwn) {
    IDirectSoundBuffer* original = Create(44100);
    ASSERT_NE(original, nullptr);
    // Filled before duplicating, so the duplicate's contents must come from the original.
    Fill(original, 0x5A);

    IDirectSoundBuffer* duplicate = nullptr;
    ASSERT_EQ(directSound->DuplicateSoundBuffer(original, &duplicate), S_OK);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_NE(duplicate, original);
    EXPECT_EQ(Contents(duplicate), Bytes(44100, 0x5A));

    ASSERT_EQ(original->Play(0, 0, 0), S_OK);
    EXPECT_EQ(Status(original), static_cast<DWORD>(DSBSTATUS_PLAYING));
    // Half a second of sound keeps the original playing while the duplicate is seen to be still
    // idle, so the two have separate play states.
    EXPECT_EQ(Status(duplicate), 0u);
    ASSERT_EQ(duplicate->Play(0, 0, 0), S_OK);
    EXPECT_EQ(Status(duplicate), static_cast<DWORD>(DSBSTATUS_PLAYING));
    EXPECT_EQ(Status(original), static_cast<DWORD>(DSBSTATUS_PLAYING));
}

// One second of sound; played again after 0.4 s it must still end at about
// 1 s (a restart would end it at 1.4 s), and played once more after its end
// it must run its whole length again.
TEST_F(DirectSoundTest, PlayLetsAPlayingBufferPlayOnAndRestartsAFinishedOne) {
    // 88200 bytes at 88200 bytes a second: one second.
    IDirectSoundBuffer* buffer = Create(88200);
    ASSERT_NE(buffer, nullptr);

    Clock::time_point start = Clock::now();
    ASSERT_EQ(buffer->Play(0, 0, 0), S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_EQ(Status(buffer), static_cast<DWORD>(DSBSTATUS_PLAYING))
        << "the machine is too slow for this test";
    ASSERT_EQ(buffer->Play(0, 0, 0), S_OK);
    double firstEnd = SecondsUntilIdle(buffer, start);
    EXPECT_GT(firstEnd, 0.9);
    // The limit lies between the right end at 1 s and the 1.4 s that a restart would give, with
    // room for delay.
    EXPECT_LT(firstEnd, 1.3);

    start = Clock::now();
    ASSERT_EQ(buffer->Play(0, 0, 0), S_OK);
    // A buffer that stayed at its end would be idle almost at once.
    EXPECT_GT(SecondsUntilIdle(buffer, start), 0.9);
}

}  // namespace
