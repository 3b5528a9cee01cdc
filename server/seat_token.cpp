#include "server/seat_token.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

uint64_t SeatTokens::operator()(const RoomCode& code, int seat, uint32_t seed) const {
    uint8_t message[sizeof(RoomCode) + 5];
    std::memcpy(message, code.data(), code.size());
    message[code.size()] = static_cast<uint8_t>(seat);
    for (int i = 0; i < 4; ++i)
        message[code.size() + 1 + i] = static_cast<uint8_t>(seed >> (8 * i));
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), message, sizeof message, digest, &length);
    uint64_t token = 0;
    for (int i = 0; i < 8; ++i)
        token |= uint64_t{digest[i]} << (8 * i);
    return token;
}

bool ReadKey(const std::string& path, std::vector<uint8_t>* key, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot read the key " + path + ": " + std::strerror(errno);
        return false;
    }
    key->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (key->size() < kMinKeyBytes) {
        *error = "the key " + path + " holds fewer than " + std::to_string(kMinKeyBytes) + " bytes";
        return false;
    }
    return true;
}

std::vector<uint8_t> RandomKey() {
    std::random_device random;
    std::vector<uint8_t> key(32);
    for (uint8_t& byte : key)
        byte = static_cast<uint8_t>(random());
    return key;
}
