/*
 * Checks what is told to a player from an OnlineStatus alone: whether online play has come to a
 * dead end, whether a host still waits for a second player, and which rematch notice is due. No
 * server or connection runs here; each status is built by hand and passed to the function under
 * test. The table tests start every case from the same match in play and change it, so a failing
 * case points to the fields it touched.
 */
#include "online/dead_end.h"

#include <string>

#include <gtest/gtest.h>

#include "online/rematch_notice.h"

namespace {

// A match in play, which each case changes one way.
OnlineStatus InPlay() {
    // Fields not named here keep OnlineStatus's defaults. Each call returns a new value, so one
    // case's changes can't reach the next.
    return {.server = "h:1",
            .code = "K7M2QX",
            .welcomed = true,
            .link = LINK_UP,
            .peer = PEER_PRESENT,
            .roundTripMs = 42};
}

// lostMs counts milliseconds and the seat's limit is in seconds. The cases stand on both sides of
// the edge: one ms short is no dead end, the limit itself is one.
constexpr int kSeatKeptMs = kSeatKeptSeconds * 1000;

// Cases that assign a whole new OnlineStatus drop the match in play, as for a player who never got
// in; those that set single fields keep it. So ERR_UNKNOWN_ROOM gives "No room K7M2QX" in the
// first kind and "The server lost the room" in the second. A spectator is never offered the
// computer.
TEST(DeadEnd, IsFoundWhereOnlinePlayCannotGoOnAndOffersTheComputerWhereAGameIsHere) {
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        void (*change)(OnlineStatus&);
        const char* title;  // null: no dead end
        // Not compared where title is null.
        bool offerComputer;
    } cases[] = {
        {"in play", [](OnlineStatus&) {}, nullptr, false},
        {"connecting", [](OnlineStatus& s) { s = OnlineStatus{.server = "h:1"}; }, nullptr, false},
        {"the other away", [](OnlineStatus& s) { s.peer = PEER_AWAY, s.peerSecondsLeft = 5; }, nullptr,
         false},
        {"the host alone", [](OnlineStatus& s) { s.peer = PEER_ABSENT; }, nullptr, false},
        {"the server lost while the seat is kept",
         [](OnlineStatus& s) { s.link = LINK_LOST, s.lostMs = kSeatKeptMs - 1; }, nullptr, false},
        {"the server lost past the seat's time",
         [](OnlineStatus& s) { s.link = LINK_LOST, s.lostMs = kSeatKeptMs; }, kLostServer, true},
        {"watching, the server lost past the seat's time",
         [](OnlineStatus& s) { s.spectator = true, s.link = LINK_LOST, s.lostMs = kSeatKeptMs; }, kLostServer,
         false},
        {"no server at the address",
         [](OnlineStatus& s) { s = OnlineStatus{.server = "h:1", .link = LINK_UNREACHABLE}; }, "No server",
         false},
        {"no such room",
         [](OnlineStatus& s) {
             // The new status replaces the one in play, so the code has to be given again for the
             // title to name it.
             s = OnlineStatus{
                 .code = "K7M2QX", .host = false, .end = END_REFUSED, .refusal = ERR_UNKNOWN_ROOM};
         },
         "No room K7M2QX", false},
        {"a room full",
         [](OnlineStatus& s) {
             s = OnlineStatus{.code = "K7M2QX", .host = false, .end = END_REFUSED, .refusal = ERR_ROOM_FULL};
         },
         "Room K7M2QX is full", false},
        {"no quick match",
         [](OnlineStatus& s) {
             s = OnlineStatus{.quick = true, .end = END_REFUSED, .refusal = ERR_QUICK_UNAVAILABLE};
         },
         kQuickUnavailable, false},
        {"a server of another version",
         [](OnlineStatus& s) { s = OnlineStatus{.end = END_REFUSED, .refusal = ERR_BAD_VERSION}; },
         "The server is of another version", false},
        {"a reason of a newer server",
         [](OnlineStatus& s) { s = OnlineStatus{.end = END_REFUSED, .refusal = 40}; },
         "The server said no (40)", false},
        {"the room lost", [](OnlineStatus& s) { s.end = END_REFUSED, s.refusal = ERR_UNKNOWN_ROOM; },
         "The server lost the room", true},
        {"watching, the room lost",
         [](OnlineStatus& s) { s.spectator = true, s.end = END_REFUSED, s.refusal = ERR_UNKNOWN_ROOM; },
         "The server lost the room", false},
        {"the other gone", [](OnlineStatus& s) { s.peer = PEER_GONE, s.end = END_PEER_LEFT; },
         kOtherPlayerLeft, true},
        {"the other program gone wrong", [](OnlineStatus& s) { s.end = END_BAD_PEER; },
         "The other program went wrong", true},
        {"watching, the room ended", [](OnlineStatus& s) { s.spectator = true, s.end = END_ROOM_ENDED; },
         "Room K7M2QX ended", false},
        {"the computer in the other seat",
         [](OnlineStatus& s) { s.peer = PEER_GONE, s.end = END_PEER_LEFT, s.computerSeat = true; }, nullptr,
         false},
        {"a replay", [](OnlineStatus& s) { s.replay = true, s.end = END_ROOM_ENDED; }, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OnlineStatus status = InPlay();
        c.change(status);
        const std::optional<DeadEnd> dead = FindDeadEnd(status);
        // Has to stop the test: a dead end found where none is expected would go on to build a
        // std::string from the null title below.
        ASSERT_EQ(dead.has_value(), c.title != nullptr);
        if (!dead) continue;
        EXPECT_EQ(std::string(dead->title), c.title);
        EXPECT_EQ(dead->offerComputer, c.offerComputer);
        EXPECT_NE(dead->advice[0], '\0') << "says what to do";
    }
}

TEST(DeadEnd, AServerThatNeverAnsweredIsNamed) {
    const OnlineStatus status{.server = "games.example.org:8080", .link = LINK_UNREACHABLE};
    // The temporary optional lives to the end of this full expression, so the advice is still
    // there while it is searched.
    EXPECT_NE(std::string(FindDeadEnd(status)->advice).find("games.example.org:8080"), std::string::npos);
}

// Every row but "the other in" has PEER_ABSENT, and the false ones among them change one more
// field, so each shows that this field alone ends the waiting.
TEST(OnlineStatus, AHostWaitsForTheOtherPlayerOnlyInARoomOfItsOwnWithNobodyYet) {
    const struct {
        const char* what;
        void (*change)(OnlineStatus&);
        bool waiting;
    } cases[] = {
        {"alone in the room", [](OnlineStatus& s) { s.peer = PEER_ABSENT; }, true},
        {"the other in", [](OnlineStatus&) {}, false},
        {"not in the room yet", [](OnlineStatus& s) { s.peer = PEER_ABSENT, s.welcomed = false; }, false},
        {"waiting for a quick match", [](OnlineStatus& s) { s.peer = PEER_ABSENT, s.quick = true; }, false},
        {"the server lost", [](OnlineStatus& s) { s.peer = PEER_ABSENT, s.link = LINK_LOST; }, false},
        {"refused", [](OnlineStatus& s) { s.peer = PEER_ABSENT, s.end = END_REFUSED; }, false},
        {"watching", [](OnlineStatus& s) { s.peer = PEER_ABSENT, s.spectator = true; }, false},
    };
    for (const auto& c : cases) {
        OnlineStatus status = InPlay();
        c.change(status);
        EXPECT_EQ(WaitingForOtherPlayer(status), c.waiting) << c.what;
    }
}

TEST(OnlineStatus, ARematchIsSaidFromTheSideOfWhoChoseIt) {
    const struct {
        bool chosen, otherWants;
        const char* notice;
    } cases[] = {
        {false, false, nullptr},
        {true, false, kWaitingForRematch},
        {false, true, kOtherWantsRematch},
    };
    for (const auto& c : cases) {
        OnlineStatus status = InPlay();
        // The game is over in the first row too, so its null notice comes from nobody having
        // chosen.
        status.gameOver = true, status.rematchChosen = c.chosen, status.otherWantsRematch = c.otherWants;
        // Compares pointers, not text, so the null row needs no branch of its own and the notice
        // has to be the named constant itself.
        EXPECT_EQ(RematchNotice(status), c.notice);
    }
}

}  // namespace
