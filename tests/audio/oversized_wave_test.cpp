// Sound files far beyond the game's own: a length above the largest sound
// buffer is refused, the largest is accepted, and a big file loads whole.
#include "audio/audio.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/audio/test_support.h"

namespace {

// Writes the length low byte first, as WAV files store it: 268435456, or 0x10000000, becomes 0, 0,
// 0, 16.
Bytes DataTag(uint32_t length) {
    return Join({Text("data"),
                 {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                  static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)}});
}

class OversizedWaveTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DirectSoundCreate8(nullptr, &g_pDirectSound, nullptr), S_OK); }
    // These files can be tens of megabytes, so each is deleted as soon as its test ends.
    void TearDown() override { std::filesystem::remove(path); }

    // Loads the file into a pool of five; returns the log.
    std::string Load(const Bytes& file, HRESULT expected) {
        path = WriteTempFile("oversized.wav", file);
        testing::internal::CaptureStdout();
        // Not fatal on a mismatch, so the capture is still ended and the log returned.
        EXPECT_EQ(LoadWave(slots, EFFECT_COPIES, path.c_str()), expected);
        return testing::internal::GetCapturedStdout();
    }

    std::string path;
    IDirectSoundBuffer* slots[EFFECT_COPIES] = {};
};

TEST_F(OversizedWaveTest, LengthAboveTheLargestBufferIsRefused) {
    // The loader logs its running total before the first length byte and after each one. Here the
    // first three bytes are zero, so the total stays 0 until the last adds 16 << 24.
    EXPECT_EQ(Load(Join({DataTag(DSBSIZE_MAX + 1), Counting(8)}), E_FAIL),
              "Data len: 0\nData len: 0\nData len: 0\nData len: 0\nData len: 268435456\n"
              "Sound buffer creation failed: " +
                  std::to_string(DSERR_INVALIDPARAM) + "\nopen wave failed\n");
    EXPECT_TRUE(std::all_of(std::begin(slots), std::end(slots), [](IDirectSoundBuffer* s) { return !s; }));
}

TEST_F(OversizedWaveTest, LargestBufferHoldsTheFewBytesTheFileHas) {
    Load(Join({DataTag(DSBSIZE_MAX), Counting(8)}), S_OK);
    ASSERT_TRUE(std::all_of(std::begin(slots), std::end(slots), [](IDirectSoundBuffer* s) { return s; }));
    void* first = nullptr;
    DWORD length = 0;
    // An entire-buffer lock starts at offset 0 and cannot wrap, so no second part is requested.
    ASSERT_EQ(slots[0]->Lock(0, 0, &first, &length, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), S_OK);
    const auto* bytes = static_cast<const uint8_t*>(first);
    EXPECT_EQ(length, static_cast<DWORD>(DSBSIZE_MAX));
    EXPECT_EQ(Bytes(bytes, bytes + 8), Counting(8));
    EXPECT_TRUE(std::all_of(bytes + 8, bytes + length, [](uint8_t b) { return b == 0; }))
        << "silence after the file";
    EXPECT_EQ(slots[0]->Unlock(first, length, nullptr, 0), S_OK);
}

TEST_F(OversizedWaveTest, HugeFileLoadsExactlyItsDeclaredLength) {
    // 67108864 bytes. The 1000 bytes that follow in the file must not be loaded, and the tag sits
    // behind a malformed header, so it has to be found by searching.
    const uint32_t length = 64 << 20;
    const Bytes samples = Counting(length);
    Load(Join({Text("RIFF....WAVEjunk"), DataTag(length), samples, Counting(1000)}), S_OK);
    ASSERT_NE(slots[0], nullptr);
    EXPECT_TRUE(Contents(slots[0]) == samples);
}

}  // namespace
