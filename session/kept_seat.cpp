/*
 * Writes a seat as one line of four fields parted by single blanks, and reads it back strictly.
 * KeptSeatOf checks the room first, then Field takes each number off the front of the text, so the
 * fields must be read in the order they were written.
 */
#include "session/kept_seat.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/tab_store.h"
#include "protocol/room_code.h"

namespace {

// The number at the start of `text` in `base`, and `text` past it and one
// blank (or at its end); none unless the whole field is digits.
template <class Number>
std::optional<Number> Field(std::string_view& text, int base, size_t maxDigits) {
    // Without a blank, find gives npos, and the minimum makes the field run to the end of the
    // text.
    const size_t end = std::min(text.find(' '), text.size());
    if (end == 0 || end > maxDigits) return std::nullopt;
    Number value{};
    const auto [past, error] = std::from_chars(text.data(), text.data() + end, value, base);
    // from_chars stops quietly at the first character that is no digit, so "12x" is caught only by
    // comparing where it stopped.
    if (error != std::errc() || past != text.data() + end) return std::nullopt;
    text.remove_prefix(end == text.size() ? end : end + 1);
    return value;
}

}  // namespace

std::string KeptSeatText(const RejoinMessage& seat) {
    char text[kKeptSeatBytes + 1];
    // At most six characters are read from the code, so it needs no terminator.
    std::snprintf(text, sizeof text, "%.6s %u %u %016llx", CodeText(seat.code).data(), unsigned{seat.seat},
                  static_cast<unsigned>(seat.seed), static_cast<unsigned long long>(seat.token));
    return text;
}

std::optional<RejoinMessage> KeptSeatOf(std::string_view text, const RoomCode& code) {
    // The length is tested before the blank after the code is looked up, which keeps the index
    // inside the text.
    if (text.size() > kKeptSeatBytes || text.size() < code.size() + 1 || text[code.size()] != ' ')
        return std::nullopt;
    const std::optional<RoomCode> kept = ReadRoomCode(text.substr(0, code.size()));
    if (!kept || *kept != code) return std::nullopt;
    text.remove_prefix(code.size() + 1);
    const std::optional<unsigned> seat = Field<unsigned>(text, 10, 1);
    const std::optional<uint32_t> seed = Field<uint32_t>(text, 10, 10);
    // Field swallows one blank after a number, so a trailing blank behind the token would pass
    // unnoticed without this test.
    const bool lastField = text.find(' ') == std::string_view::npos;
    const std::optional<uint64_t> token = lastField ? Field<uint64_t>(text, 16, 16) : std::nullopt;
    if (!seat || *seat >= kSeats || !seed || !token || !text.empty()) return std::nullopt;
    return RejoinMessage{code, static_cast<uint8_t>(*seat), *token, *seed};
}

void KeepSeat(const RejoinMessage& seat) { SaveTabText(KeptSeatText(seat)); }

std::optional<RejoinMessage> LoadKeptSeat(const RoomCode& code) {
    std::string text;
    // Asks for one byte over the limit, so that KeptSeatOf can refuse an overlong text by its
    // size.
    if (!LoadTabText(kKeptSeatBytes + 1, &text)) return std::nullopt;
    return KeptSeatOf(text, code);
}

void ForgetKeptSeat() { ForgetTabText(); }
