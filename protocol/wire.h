// Records to bytes and back. Decoding takes exactly one form for each message
// (no trailing bytes, no value outside its range), so encoding a decoded
// message gives back the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "protocol/messages.h"

// Appends the message's bytes to *out. The record holds what Decode accepts:
// 1 to kMaxInputsPerMessage inputs, a snapshot of at most kMaxSnapshotBytes.
void Encode(const Message& message, std::vector<uint8_t>* out);
std::vector<uint8_t> Encode(const Message& message);

// ERR_NONE and the message, or why the bytes are not one: ERR_TOO_LARGE,
// ERR_UNKNOWN_TYPE, ERR_BAD_VERSION (a first message of another version) or
// ERR_MALFORMED.
ErrorReason Decode(std::span<const uint8_t> bytes, Message* message);
