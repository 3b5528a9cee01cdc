// The seat a tab keeps, as the store gives it back: outside input, which is
// the seat of the room asked for or nothing.
#include "session/kept_seat.h"

#include <gtest/gtest.h>

#include "protocol/room_code.h"

namespace {

// Any row that asks for kOtherRoom with a text written for kRoom must come back empty.
const RoomCode kRoom = MakeRoomCode(123456), kOtherRoom = MakeRoomCode(654321);
// Both numbers are large on purpose: the token has its top bit set and the seed is above
// 2147483647, so reading either through a signed type of the same width would break the round
// trip.
const RejoinMessage kSeat{kRoom, 1, 0xFEDCBA9876543210ull, 4000000000u};

TEST(KeptSeat, ComesBackWhole) {
    const std::string text = KeptSeatText(kSeat);
    EXPECT_LE(text.size(), kKeptSeatBytes);
    EXPECT_EQ(KeptSeatOf(text, kRoom), kSeat);
    // The low end of the same round trip: seat 0, token 1 and seed 0, so a seed of zero has to
    // count as a value and not as a missing one.
    const RejoinMessage host{kRoom, 0, 1, 0};
    EXPECT_EQ(KeptSeatOf(KeptSeatText(host), kRoom), host);
}

TEST(KeptSeat, IsNoneForAnotherRoomAndForATextThatIsNoSeat) {
    const std::string code(CodeText(kRoom));
    const std::string good = KeptSeatText(kSeat);
    // The number rows sit just past their limits: 4294967296 is 2 to the 32nd, one more than a
    // seed holds, and 1fedcba9876543210 has 17 hex digits where 64 bits take 16. The 0x row is 16
    // characters long like a full token, so its length alone does not give it away. The last row
    // adds kKeptSeatBytes characters to a good text, which puts it over the limit whatever the
    // good text's length.
    const struct {
        const char* why;
        std::string text;
        RoomCode room;
    } cases[] = {
        {"another room's seat", good, kOtherRoom},
        {"nothing", "", kRoom},
        {"the code alone", code, kRoom},
        {"no token", code + " 1 4000000000", kRoom},
        {"a seat past the guest's", code + " 2 4000000000 fedcba9876543210", kRoom},
        {"a seat of two digits", code + " 01 4000000000 fedcba9876543210", kRoom},
        {"a seed past 32 bits", code + " 1 4294967296 fedcba9876543210", kRoom},
        {"a negative seed", code + " 1 -1 fedcba9876543210", kRoom},
        {"a token past 64 bits", code + " 1 7 1fedcba9876543210", kRoom},
        {"a token not in hex", code + " 1 7 fedcba987654321g", kRoom},
        {"a token with 0x", code + " 1 7 0xfedcba98765432", kRoom},
        {"two blanks", code + " 1  7 fedcba9876543210", kRoom},
        {"something after it", good + " 5", kRoom},
        {"a blank after it", good + " ", kRoom},
        {"a code with a letter codes leave out", "O" + code.substr(1) + " 1 7 ff", MakeRoomCode(0)},
        {"no room asked for", good, kNoRoomCode},
        {"longer than a seat", good + std::string(kKeptSeatBytes, '0'), kRoom},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeptSeatOf(c.text, c.room), std::nullopt) << c.why << ": " << c.text;
}

}  // namespace
