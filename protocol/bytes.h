// Bytes as the messages and the replay file lay them out: little-endian
// integers of fixed widths, whatever the machine, and one byte a tick's input.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/messages.h"

// Little-endian integers of fixed widths, whatever the machine.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>* out) : out_(out) {}

    void Unsigned(uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out_->push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void U8(uint8_t value) { Unsigned(value, 1); }
    void U16(uint16_t value) { Unsigned(value, 2); }
    void U32(uint32_t value) { Unsigned(value, 4); }
    void U64(uint64_t value) { Unsigned(value, 8); }
    void Code(const RoomCode& code) { out_->insert(out_->end(), code.begin(), code.end()); }
    void Bytes(std::span<const uint8_t> bytes) { out_->insert(out_->end(), bytes.begin(), bytes.end()); }

private:
    std::vector<uint8_t>* out_;
};

// Reading past the end yields zeros and marks what is read as short.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint64_t Unsigned(int bytes) {
        if (bytes_.size() - at_ < static_cast<size_t>(bytes)) {
            short_ = true;
            at_ = bytes_.size();
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= uint64_t{bytes_[at_++]} << (8 * i);
        return value;
    }
    uint8_t U8() { return static_cast<uint8_t>(Unsigned(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Unsigned(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Unsigned(4)); }
    uint64_t U64() { return Unsigned(8); }
    RoomCode Code() {
        RoomCode code{};
        if (Left() < code.size()) {
            short_ = true;
            at_ = bytes_.size();
            return code;
        }
        std::copy_n(bytes_.begin() + static_cast<ptrdiff_t>(at_), code.size(), code.begin());
        at_ += code.size();
        return code;
    }
    size_t Left() const { return bytes_.size() - at_; }
    bool Short() const { return short_; }
    // Everything read, nothing left over.
    bool Exact() const { return !short_ && at_ == bytes_.size(); }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    bool short_ = false;
};

inline uint8_t PackInput(TickInput input) { return static_cast<uint8_t>(input.command | input.flags << kCommandBits); }

inline TickInput UnpackInput(uint8_t packed) {
    return {static_cast<uint8_t>(packed & ((1 << kCommandBits) - 1)), static_cast<uint8_t>(packed >> kCommandBits)};
}

// A byte that packs a valid TickInput, and nothing in the bits above it.
inline bool IsInputByte(uint8_t packed) { return IsValid(UnpackInput(packed)); }
