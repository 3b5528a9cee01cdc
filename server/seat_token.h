// Seat tokens: an HMAC-SHA-256 of the room's code, the seat and the match's
// seed under a secret key. Every server that holds the same key knows the
// tokens of any room without asking anyone, so a server that never held a
// room can still tell its players from impostors when they rebuild it after
// a failover.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/messages.h"

class SeatTokens {
public:
    explicit SeatTokens(std::vector<uint8_t> key) : key_(std::move(key)) {}
    uint64_t operator()(const RoomCode& code, int seat, uint32_t seed) const;

private:
    std::vector<uint8_t> key_;
};

constexpr size_t kMinKeyBytes = 16;

// The key in a file, which the servers behind one proxy share; false, with
// why in *error, when it cannot be read or is shorter than kMinKeyBytes.
bool ReadKey(const std::string& path, std::vector<uint8_t>* key, std::string* error);
// A key of this server's own, for one that needs nobody to share it.
std::vector<uint8_t> RandomKey();
