// What a connection asks for, through the server's answers that send the
// player to a new connection: each step's request and the codes drawn.
#include "online/room_request.h"

#include <vector>

#include <gtest/gtest.h>

#include "protocol/room_code.h"

namespace {

const RoomCode kFirst = MakeRoomCode(1), kSecond = MakeRoomCode(2), kPartner = MakeRoomCode(3);

struct Step {
    int reason;     // an ErrorReason; ERR_NONE: MATCHED with kPartner
    bool anew;      // the answer sends the player to a new connection
    int ask;        // what it asks for then
    RoomCode code;  // and in which room
};

TEST(RoomRequest, AnswersThatSendThePlayerToANewConnection) {
    const struct {
        const char* name;
        bool quick;
        RoomCode join;
        std::vector<Step> steps;
    } cases[] = {
        {"a host draws again for a taken code",
         false,
         kNoRoomCode,
         {{ERR_CODE_TAKEN, true, ASK_HOST, kSecond},
          {ERR_NONE, false, ASK_HOST, kSecond},
          {ERR_TOO_MANY_ROOMS, false, ASK_HOST, kSecond}}},
        {"a guest's unknown, full or taken code ends it",
         false,
         kPartner,
         {{ERR_UNKNOWN_ROOM, false, ASK_JOIN, kPartner},
          {ERR_ROOM_FULL, false, ASK_JOIN, kPartner},
          {ERR_CODE_TAKEN, false, ASK_JOIN, kPartner}}},
        {"a quick match joins the player who waited, who left: it asks again",
         true,
         kNoRoomCode,
         {{ERR_CODE_TAKEN, true, ASK_QUICK, kSecond},
          {ERR_NONE, true, ASK_JOIN, kPartner},
          {ERR_UNKNOWN_ROOM, true, ASK_QUICK, kFirst}}},
        {"a quick match joins a room given to another meanwhile: it asks again",
         true,
         kNoRoomCode,
         {{ERR_NONE, true, ASK_JOIN, kPartner}, {ERR_ROOM_FULL, true, ASK_QUICK, kSecond}}},
        {"a quick match that is unavailable is over",
         true,
         kNoRoomCode,
         {{ERR_QUICK_UNAVAILABLE, false, ASK_QUICK, kFirst}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RoomCode> draws = {kFirst, kSecond, kFirst};
        size_t drawn = 0;
        RoomRequest request(c.join, c.quick, [&] { return draws.at(drawn++); });
        for (const Step& step : c.steps) {
            const bool anew =
                step.reason == ERR_NONE ? request.Matched(kPartner) : request.Refused(step.reason);
            EXPECT_EQ(anew, step.anew) << "reason " << step.reason;
            EXPECT_EQ(request.ask(), step.ask) << "reason " << step.reason;
            EXPECT_EQ(request.code(), step.code) << "reason " << step.reason;
        }
    }
}

TEST(RoomRequest, TheFirstMessageNamesTheCodeOfThePath) {
    RoomRequest host(kNoRoomCode, false, [] { return kFirst; });
    EXPECT_EQ(host.Hello(), Message(HostMessage{kFirst}));
    RoomRequest quick(kNoRoomCode, true, [] { return kFirst; });
    EXPECT_EQ(quick.Hello(), Message(QuickMessage{kFirst}));
    quick.Matched(kPartner);
    EXPECT_EQ(quick.Hello(), Message(JoinMessage{kPartner}));
}

// A seat kept from before the program started again is taken back with
// REJOIN, only in the room it was kept of; once the server has it no more,
// the room is joined.
TEST(RoomRequest, AKeptSeatOfTheRoomIsTakenBackFirstThenTheRoomJoined) {
    const RejoinMessage kept{kPartner, 0, 0x1234, 99};
    const struct {
        const char* name;
        RoomCode join;
        bool quick;
        int reason;     // the server's answer to the first message
        bool anew;      // which sends the player to a new connection
        Message first;  // the first message
        Message then;   // and the next connection's
    } cases[] = {
        {"the seat is back", kPartner, false, ERR_NONE, false, kept, kept},
        {"a seat no more joins the room", kPartner, false, ERR_UNKNOWN_ROOM, true, kept, JoinMessage{kPartner}},
        {"too many guesses end it", kPartner, false, ERR_TOO_MANY_GUESSES, false, kept, JoinMessage{kPartner}},
        {"another room's seat is let be", kSecond, false, ERR_UNKNOWN_ROOM, false, JoinMessage{kSecond},
         JoinMessage{kSecond}},
        {"a host has no seat to take back", kNoRoomCode, false, ERR_NONE, false, HostMessage{kFirst},
         HostMessage{kFirst}},
        {"nor has a quick match", kPartner, true, ERR_NONE, false, QuickMessage{kFirst}, QuickMessage{kFirst}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RoomRequest request(c.join, c.quick, [] { return kFirst; }, kept);
        EXPECT_EQ(request.Hello(), c.first);
        if (c.reason != ERR_NONE) {
            EXPECT_EQ(request.Refused(c.reason), c.anew);
        }
        EXPECT_EQ(request.Hello(), c.then);
    }
}

TEST(RoomRequest, DrawnCodesAreOfTheAlphabetAndDiffer) {
    const RoomCode first = DrawRoomCode();
    EXPECT_TRUE(IsRoomCode(first));
    bool differs = false;
    for (int i = 0; i < 8 && !differs; ++i)
        differs = DrawRoomCode() != first;
    EXPECT_TRUE(differs);
}

}  // namespace
