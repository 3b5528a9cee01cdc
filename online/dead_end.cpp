/*
 * Turns the state of online play into a title, advice and whether the computer may take over, or
 * into nothing while play can go on. How the match ended is looked at before the link, so a match
 * that is over is reported as such even if the connection has dropped too.
 */
#include "online/dead_end.h"

#include <cstdio>

#include "protocol/messages.h"

namespace {

constexpr char kComputerCanTakeOver[] = "The computer can take the other seat, and the game goes on here";

// The template lets a title carry either text or a number. Both texts are cut to fit their arrays
// if too long.
template <typename Value>
DeadEnd Say(bool offerComputer, const char* advice, const char* titleFormat, Value value) {
    DeadEnd dead{};
    std::snprintf(dead.title, sizeof dead.title, titleFormat, value);
    std::snprintf(dead.advice, sizeof dead.advice, "%s", advice);
    dead.offerComputer = offerComputer;
    return dead;
}

DeadEnd Refusal(const OnlineStatus& online) {
    // Refused once in the room (it was lost, rebuilt nowhere): the game here can go on.
    const bool inGame = online.welcomed && !online.spectator;
    // An unknown room means two things: before a welcome the code was wrong, after it the server
    // no longer has the room. Only a player who was welcomed has a game here to go on with, so a
    // spectator gets no offer of the computer.
    switch (online.refusal) {
        case ERR_UNKNOWN_ROOM:
            if (online.welcomed)
                return Say(inGame, inGame ? kComputerCanTakeOver : "Nothing more of the match can be seen",
                           "%s", "The server lost the room");
            return Say(false, "Check the code with the other player, or make a room of your own",
                       "No room %s", online.code);
        case ERR_ROOM_FULL:
            return Say(false, "Two players are in it already: make a room of your own, or watch this one",
                       "Room %s is full", online.code);
        case ERR_QUICK_UNAVAILABLE:
            return Say(false, "Make a room instead, and give its code to the other player", "%s",
                       kQuickUnavailable);
        case ERR_BAD_VERSION:
            return Say(inGame, "This game and the server must be of one version", "%s",
                       "The server is of another version");
        default:
            // A code without words of its own is shown by its number.
            return Say(inGame, "Try again later", "The server said no (%d)", online.refusal);
    }
}

}  // namespace

std::optional<DeadEnd> FindDeadEnd(const OnlineStatus& online) {
    // Neither a game against the computer nor a replay has a dead end, whatever the other fields
    // say.
    if (online.computerSeat || online.replay) return std::nullopt;
    switch (online.end) {
        case END_REFUSED:
            return Refusal(online);
        case END_PEER_LEFT:
            return Say(true, kComputerCanTakeOver, "%s", kOtherPlayerLeft);
        case END_BAD_PEER:
            return Say(true, kComputerCanTakeOver, "%s", "The other program went wrong");
        case END_ROOM_ENDED:
            return Say(false, "Both players have left it", "Room %s ended", online.code);
    }
    // A lost link counts only after the time a seat is kept; until then this falls through to no
    // dead end.
    if (online.link == LINK_LOST && online.lostMs >= kSeatKeptSeconds * 1000)
        return Say(!online.spectator, "Still trying, but the seat there will have gone by now", "%s",
                   kLostServer);
    if (online.link == LINK_UNREACHABLE) {
        DeadEnd dead = Say(false, "", "%s", "No server");
        // Say formats a value only into the title, so the advice naming the server is written
        // afterwards. At most 40 characters of the name are used: 19 + 40 + 14 = 73, which fits
        // the 96 of advice.
        std::snprintf(dead.advice, sizeof dead.advice, "Nothing answers at %.40s; still trying",
                      online.server);
        return dead;
    }
    return std::nullopt;
}
