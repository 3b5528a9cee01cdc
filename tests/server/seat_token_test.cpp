// Seat tokens: the same key, room, seat and seed give the same token on every
// server; any one of them changed gives another. The known value is the
// HMAC-SHA-256 computed apart from this code, so a token under the wrong key
// (an empty one, say) or of the wrong bytes fails.
#include <gtest/gtest.h>

#include "protocol/room_code.h"
#include "server/seat_token.h"

namespace {

const std::vector<uint8_t> kKey = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
const RoomCode kCode = {'A', 'B', 'C', 'D', 'E', 'F'};
constexpr uint32_t kSeed = 123456789;

TEST(SeatToken, IsTheKeyedHashOfTheRoomTheSeatAndTheSeed) {
    EXPECT_EQ(SeatTokens(kKey)(kCode, 1, kSeed), 0xa55c95e5cfad3aadu);
}

TEST(SeatToken, AnyOneThingChangedGivesAnotherToken) {
    const uint64_t token = SeatTokens(kKey)(kCode, 1, kSeed);
    EXPECT_EQ(SeatTokens(kKey)(kCode, 1, kSeed), token) << "another server with the same key";
    std::vector<uint8_t> otherKey = kKey;
    otherKey.back() ^= 1;
    RoomCode otherCode = kCode;
    otherCode.back() = 'G';
    const struct {
        const char* what;
        uint64_t token;
    } changed[] = {
        {"key", SeatTokens(otherKey)(kCode, 1, kSeed)},
        {"empty key", SeatTokens({})(kCode, 1, kSeed)},
        {"code", SeatTokens(kKey)(otherCode, 1, kSeed)},
        {"seat", SeatTokens(kKey)(kCode, 0, kSeed)},
        {"seed", SeatTokens(kKey)(kCode, 1, kSeed + 1)},
        {"seed's high byte", SeatTokens(kKey)(kCode, 1, kSeed ^ 0x80000000u)},
    };
    for (const auto& [what, other] : changed)
        EXPECT_NE(other, token) << what;
}

}  // namespace
