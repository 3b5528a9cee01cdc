#include <gtest/gtest.h>

#include <set>
#include <string>

#include "protocol/room_code.h"

namespace {

TEST(RoomCode, ThirtyBitsGiveDistinctCodesOfTheAlphabet) {
    std::set<std::string> codes;
    std::set<char> letters;
    for (uint32_t bits = 0; bits < (1u << 30); bits += 40009) {
        const RoomCode code = MakeRoomCode(bits);
        ASSERT_TRUE(IsRoomCode(code)) << bits;
        codes.emplace(CodeText(code));
        letters.insert(code.begin(), code.end());
    }
    EXPECT_EQ(codes.size(), (1u << 30) / 40009 + 1);
    EXPECT_EQ(letters.size(), kRoomCodeAlphabet.size());
}

TEST(RoomCode, LookAlikesAreNoLetters) {
    for (char letter : std::string("0O1Ik \0", 7)) {
        RoomCode code = MakeRoomCode(0);
        code[2] = letter;
        EXPECT_FALSE(IsRoomCode(code)) << letter;
    }
}

}  // namespace
