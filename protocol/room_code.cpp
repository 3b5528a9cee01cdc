#include "protocol/room_code.h"

#include <algorithm>
#include <cctype>

RoomCode MakeRoomCode(uint32_t bits) {
    RoomCode code;
    for (char& letter : code) {
        letter = kRoomCodeAlphabet[bits % kRoomCodeAlphabet.size()];
        bits /= kRoomCodeAlphabet.size();
    }
    return code;
}

bool IsRoomCode(const RoomCode& code) {
    return std::all_of(code.begin(), code.end(),
                       [](char letter) { return kRoomCodeAlphabet.find(letter) != std::string_view::npos; });
}

std::optional<RoomCode> ReadRoomCode(std::string_view text) {
    RoomCode code;
    if (text.size() != code.size()) return std::nullopt;
    std::transform(text.begin(), text.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
    if (!IsRoomCode(code)) return std::nullopt;
    return code;
}

std::string_view CodeText(const RoomCode& code) { return std::string_view(code.data(), code.size()); }
