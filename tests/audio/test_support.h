// Helpers for the sound tests: test WAV files are written from small byte
// arrays into the test's temporary folder, and buffers are read back by Lock.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dsound.h"

using Bytes = std::vector<uint8_t>;

inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Bytes 1, 2, 3, ... so that a misplaced or missing byte shows.
inline Bytes Counting(size_t count) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    return bytes;
}

// Each test runs in a process of its own, and ctest runs several at once: a
// folder of the process's own keeps their files apart, and goes with it.
inline const std::string& TempFolder() {
    static const struct Folder {
        std::string path = testing::TempDir() + "rolvo_" + std::to_string(getpid());
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() { std::filesystem::remove_all(path); }
    } folder;
    return folder.path;
}

inline std::string TempPath(const std::string& name) {
    return TempFolder() + "/" + name;
}

inline std::string WriteTempFile(const std::string& name, const Bytes& bytes) {
    std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline Bytes ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What a sound buffer holds, read through Lock and put back unchanged.
inline Bytes Contents(IDirectSoundBuffer* buffer) {
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstLength = 0;
    DWORD secondLength = 0;
    if (buffer->Lock(0, 0, &first, &firstLength, &second, &secondLength, DSBLOCK_ENTIREBUFFER) != S_OK)
        return {};
    Bytes bytes(static_cast<uint8_t*>(first), static_cast<uint8_t*>(first) + firstLength);
    EXPECT_EQ(buffer->Unlock(first, firstLength, second, secondLength), S_OK);
    return bytes;
}

inline void Fill(IDirectSoundBuffer* buffer, uint8_t value) {
    void* first = nullptr;
    DWORD firstLength = 0;
    ASSERT_EQ(buffer->Lock(0, 0, &first, &firstLength, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), S_OK);
    std::fill_n(static_cast<uint8_t*>(first), firstLength, value);
    ASSERT_EQ(buffer->Unlock(first, firstLength, nullptr, 0), S_OK);
}

inline DWORD Status(IDirectSoundBuffer* buffer) {
    DWORD status = 0xFFFFFFFF;
    EXPECT_EQ(buffer->GetStatus(&status), S_OK);
    return status;
}
