// Room codes: six characters a player reads out and types, from an alphabet
// without look-alikes (no 0 or O, no 1 or I).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "protocol/messages.h"

constexpr std::string_view kRoomCodeAlphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";

constexpr RoomCode kNoRoomCode = {};

// The code of 30 random bits: five bits a character.
RoomCode MakeRoomCode(uint32_t bits);
bool IsRoomCode(const RoomCode& code);
// A code as a player types it, in small letters or capitals; null for anything
// else.
std::optional<RoomCode> ReadRoomCode(std::string_view text);
std::string_view CodeText(const RoomCode& code);
