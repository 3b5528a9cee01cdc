// The four sound files the build writes into the game's folder.
#include "audio/audio.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/audio/test_support.h"

namespace {

// The order matters: the expected log of a full start-up is built by walking this list, so it must
// match the order in which InitSound loads the files.
const char* const SOUND_FILES[] = {"clunk.wav", "slide.wav", "zap.wav", "gameover.wav"};

// Assembles a little-endian number: the bytes 0x44, 0xAC give 0xAC44, or 44100. Reading past the
// end throws through at() instead of returning stray memory.
uint32_t Little(const Bytes& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(bytes.at(at + i)) << (8 * i);
    return value;
}

// The data length as the game's loader finds it: after the first "data" bytes.
uint32_t DataLength(const Bytes& file) {
    Bytes tag = Text("data");
    auto at = std::search(file.begin(), file.end(), tag.begin(), tag.end());
    // The length sits in the 4 bytes right after the tag. A file without a tag gives 0.
    return at == file.end() ? 0 : Little(file, static_cast<size_t>(at - file.begin()) + 4, 4);
}

// Runs the game's start-up sound set-up from the given folder.
std::string InitSoundIn(const std::string& folder) {
    // InitSound opens its files relative to the working folder, which belongs to the whole
    // process, so the old one is restored before returning.
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    testing::internal::CaptureStdout();
    EXPECT_EQ(InitSound(nullptr, nullptr), S_OK);
    std::string log = testing::internal::GetCapturedStdout();
    std::filesystem::current_path(before);
    return log;
}

TEST(SoundFiles, AreShortAudible16BitMonoWavesWithoutClipping) {
    for (const char* name : SOUND_FILES) {
        SCOPED_TRACE(name);
        Bytes file = ReadFile(std::string(ROLVO_DATA_DIR) + "/" + name);
        // Guards the fixed header offsets read below; 44 bytes is the header up to the first
        // sample.
        ASSERT_GE(file.size(), 44u);
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), Text("RIFF"));
        // The RIFF size leaves out its own 8 bytes of tag and length.
        EXPECT_EQ(Little(file, 4, 4), file.size() - 8);
        EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 16), Text("WAVEfmt "));
        EXPECT_EQ(Little(file, 16, 4), 16u);
        EXPECT_EQ(Little(file, 20, 2), 1u) << "PCM";
        EXPECT_EQ(Little(file, 22, 2), 1u) << "mono";
        EXPECT_EQ(Little(file, 24, 4), 44100u);
        // Bytes per second: 44100 samples of 2 bytes each.
        EXPECT_EQ(Little(file, 28, 4), 88200u);
        EXPECT_EQ(Little(file, 32, 2), 2u);
        EXPECT_EQ(Little(file, 34, 2), 16u);
        EXPECT_EQ(Bytes(file.begin() + 36, file.begin() + 40), Text("data"));
        uint32_t length = Little(file, 40, 4);
        ASSERT_EQ(length, file.size() - 44);
        EXPECT_EQ(DataLength(file), length) << "the loader must meet the data chunk's tag first";
        // From 4410 samples, a tenth of a second, to 88200 samples, two seconds, at 2 bytes per
        // sample.
        EXPECT_GE(length, 2 * 4410u);
        EXPECT_LE(length, 2 * 88200u);

        int peak = 0;
        for (size_t at = 44; at + 1 < file.size(); at += 2) {
            // The cast to int16_t restores the sign, so 0xFFFF becomes -1. Widening to int then
            // lets abs turn -32768 into 32768, which counts as clipped.
            int sample = static_cast<int16_t>(Little(file, at, 2));
            peak = std::max(peak, std::abs(sample));
        }
        EXPECT_GT(peak, 8000) << "too quiet";
        EXPECT_LT(peak, 32767) << "clipped";
    }
}

TEST(SoundFiles, AreTheSameOnEveryRun) {
    std::string folder = TempPath("sounds");
    std::filesystem::create_directories(folder);
    // Runs the generator a second time into a separate folder. Both paths are quoted because they
    // may contain spaces.
    ASSERT_EQ(std::system((std::string("\"") + MAKE_SOUNDS + "\" \"" + folder + "\"").c_str()), 0);
    for (const char* name : SOUND_FILES) {
        SCOPED_TRACE(name);
        Bytes again = ReadFile(folder + "/" + name);
        // ReadFile returns nothing for a missing file, so without this check two missing files
        // would compare as equal.
        EXPECT_FALSE(again.empty());
        EXPECT_TRUE(again == ReadFile(std::string(ROLVO_DATA_DIR) + "/" + name));
    }
}

// The globals start null, as they do when the program starts.
class InitSoundTest : public testing::Test {
protected:
    void SetUp() override {
        g_pDirectSound = nullptr;
        for (IDirectSoundBuffer** copies : {g_pClunkBuffers, g_pSlideBuffers, g_pZapBuffers})
            std::fill(copies, copies + EFFECT_COPIES, nullptr);
        g_pGameOverBuffer = nullptr;
    }
};

TEST_F(InitSoundTest, LoadsTheFourEffectsFromTheWorkingFolder) {
    std::string expected;
    for (const char* name : SOUND_FILES) {
        uint32_t length = DataLength(ReadFile(std::string(ROLVO_DATA_DIR) + "/" + name));
        // The masks reproduce the loader's running total as the length bytes arrive low first. A
        // length of 88200, or 0x15888, logs 0, 136, 22664, 88200 and 88200.
        for (uint32_t mask : {0u, 0xFFu, 0xFFFFu, 0xFFFFFFu, 0xFFFFFFFFu})
            expected += "Data len: " + std::to_string(length & mask) + "\n";
        expected += "Sound buffer creation worked! Woo!\n";
    }
    EXPECT_EQ(InitSoundIn(ROLVO_DATA_DIR), expected);
    for (IDirectSoundBuffer** copies : {g_pClunkBuffers, g_pSlideBuffers, g_pZapBuffers})
        for (int i = 0; i < EFFECT_COPIES; ++i)
            EXPECT_NE(copies[i], nullptr);
    ASSERT_NE(g_pGameOverBuffer, nullptr);
    PlayEffect(EFFECT_GAME_OVER);
    EXPECT_EQ(Status(g_pGameOverBuffer), static_cast<DWORD>(DSBSTATUS_PLAYING));
}

TEST_F(InitSoundTest, StartsWithoutTheSoundFiles) {
    std::string folder = TempPath("no sounds");
    std::filesystem::create_directories(folder);
    // Missing files do not make InitSound fail: the helper still expects S_OK, with one line
    // logged per file.
    EXPECT_EQ(InitSoundIn(folder),
              "open wave failed\nopen wave failed\nopen wave failed\nopen wave failed\n");
    EXPECT_EQ(g_pClunkBuffers[0], nullptr);
    EXPECT_EQ(g_pGameOverBuffer, nullptr);
    testing::internal::CaptureStdout();
    // With every pool empty, the effects must pass without printing anything.
    for (Effect effect : {EFFECT_GAME_OVER, EFFECT_ZAP, EFFECT_SLIDE, EFFECT_CLUNK})
        PlayEffect(effect);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
