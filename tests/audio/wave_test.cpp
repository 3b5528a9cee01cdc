/*
 * Checks LoadWave on small files assembled byte by byte. Each row is written to the temporary
 * folder and loaded into empty slots, after which the result, the exact log and the buffer's bytes
 * are compared. Together the rows pin down how the loader works: it looks for a "data" tag, reads
 * a four-byte little-endian length after it and fills a buffer of that size. Later tests cover a
 * missing file and the number of slots filled. The fixture creates the global device before each
 * test.
 */
#include "audio/audio.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/audio/test_support.h"

namespace {

// The canonical header of a 16-bit mono 44.1 kHz file, up to its data tag.
Bytes RiffHeader(uint32_t dataBytes) {
    // Builds 36 bytes. The RIFF size starts as zeros and is filled in below.
    Bytes header = Join({Text("RIFF"),
                         {0, 0, 0, 0},
                         Text("WAVEfmt "),
                         {16, 0, 0, 0, 1, 0, 1, 0},
                         {0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0}});
    // The finished file has 44 + dataBytes bytes, and the size field leaves out the first 8. For
    // 300 data bytes it is 336, stored as 0x50, 1, 0, 0.
    uint32_t riffSize = 36 + dataBytes;
    for (int i = 0; i < 4; ++i)
        header[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
    return header;
}

// The search resumes after the inserted text, so a replacement that contains the pattern cannot
// loop forever. The pattern itself must not be empty.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class LoadWaveTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DirectSoundCreate8(nullptr, &g_pDirectSound, nullptr), S_OK); }
};

TEST_F(LoadWaveTest, ReadsTheBytesAfterTheFirstDataTag) {
    const std::string woo = "Sound buffer creation worked! Woo!\n";
    // Length 300 is stored as 44, 1, 0, 0, so the log climbs from 0 to 44 and then to 44 + 256. In
    // "dadata" the third byte breaks a partial match and is not reused as a new start, so the tag
    // inside goes unnoticed and only a later one counts. A short file leaves the rest of its
    // buffer zero. Four bytes of 255 print as -1 because the total is logged as a signed number.
    const struct {
        const char* name;
        Bytes file;
        HRESULT result;
        std::string log;  // {file} stands for the file's path
        Bytes samples;    // empty: no buffer made
    } cases[] = {
        {"length 300 after a RIFF header",
         Join({RiffHeader(300), Text("data"), {44, 1, 0, 0}, Counting(300)}), S_OK,
         "Data len: 0\nData len: 44\nData len: 300\nData len: 300\nData len: 300\n" + woo, Counting(300)},
        {"d, a, d, a, t, a, then a later tag",
         Join({Text("dadata"), {9, 0, 0, 0}, Text("data"), {4, 0, 0, 0}, Counting(4)}), S_OK,
         "Data len: 0\nData len: 4\nData len: 4\nData len: 4\nData len: 4\n" + woo, Counting(4)},
        {"d, a, d, a, t, a alone",
         Join({Text("xxdadata"), {4, 0, 0, 0}, Counting(4)}),
         E_FAIL,
         "{file} has no \"data\" tag\nopen wave failed\n",
         {}},
        {"file shorter than its length", Join({Text("data"), {8, 0, 0, 0}, Counting(4)}), S_OK,
         "Data len: 0\nData len: 8\nData len: 8\nData len: 8\nData len: 8\n" + woo,
         Join({Counting(4), Bytes(4, 0)})},
        {"bytes after the data", Join({Text("data"), {4, 0, 0, 0}, Counting(6)}), S_OK,
         "Data len: 0\nData len: 4\nData len: 4\nData len: 4\nData len: 4\n" + woo, Counting(4)},
        {"no tag", RiffHeader(0), E_FAIL, "{file} has no \"data\" tag\nopen wave failed\n", {}},
        {"empty file", {}, E_FAIL, "{file} has no \"data\" tag\nopen wave failed\n", {}},
        {"file ending inside the length",
         Join({Text("data"), {44, 1}}),
         E_FAIL,
         "Data len: 0\nData len: 44\nData len: 300\n{file} ends inside its data length\nopen wave failed\n",
         {}},
        {"length 0",
         Join({Text("data"), {0, 0, 0, 0}, Counting(4)}),
         E_FAIL,
         "Data len: 0\nData len: 0\nData len: 0\nData len: 0\nData len: 0\nopen wave failed\n",
         {}},
        {"length beyond any sound buffer",
         Join({Text("data"), {255, 255, 255, 255}, Counting(4)}),
         E_FAIL,
         "Data len: 0\nData len: 255\nData len: 65535\nData len: 16777215\nData len: -1\n"
         "Sound buffer creation failed: -2147024809\nopen wave failed\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row reuses one file name; opening the file for writing discards the previous
        // contents.
        std::string path = WriteTempFile("load.wav", c.file);
        IDirectSoundBuffer* slot = nullptr;
        testing::internal::CaptureStdout();
        EXPECT_EQ(LoadWave(&slot, 1, path.c_str()), c.result);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), Replace(c.log, "{file}", path));
        if (c.samples.empty()) {
            EXPECT_EQ(slot, nullptr);
        } else {
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(Contents(slot), c.samples);
        }
    }
}

TEST_F(LoadWaveTest, MissingFileIsReported) {
    IDirectSoundBuffer* slot = nullptr;
    testing::internal::CaptureStdout();
    // The count of 5 goes with a single slot, so the failure has to come before any further slot
    // is touched.
    EXPECT_EQ(LoadWave(&slot, 5, TempPath("no such file.wav").c_str()), E_FAIL);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "open wave failed\n");
    EXPECT_EQ(slot, nullptr);
}

TEST_F(LoadWaveTest, CountGivesTheLoadedBufferAndItsDuplicates) {
    std::string path = WriteTempFile("pool.wav", Join({Text("data"), {4, 0, 0, 0}, Counting(4)}));
    // The loaded buffer takes the first slot and duplicates take the rest, so a count of 0 still
    // fills one.
    const struct {
        int count;
        int filled;
    } cases[] = {{5, 5}, {2, 2}, {1, 1}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count);
        // One slot more than the largest count, so a write just past the pool shows up as a
        // non-null entry.
        IDirectSoundBuffer* slots[EFFECT_COPIES + 1] = {};
        testing::internal::CaptureStdout();
        ASSERT_EQ(LoadWave(slots, c.count, path.c_str()), S_OK);
        testing::internal::GetCapturedStdout();
        for (int i = 0; i <= EFFECT_COPIES; ++i) {
            if (i < c.filled) {
                ASSERT_NE(slots[i], nullptr) << "slot " << i;
                EXPECT_EQ(Contents(slots[i]), Counting(4)) << "slot " << i;
                // Each slot must hold a buffer of its own; the same pointer stored twice would
                // pass the contents check above.
                for (int j = 0; j < i; ++j)
                    EXPECT_NE(slots[i], slots[j]);
            } else {
                EXPECT_EQ(slots[i], nullptr) << "slot " << i;
            }
        }
    }
}

}  // namespace
