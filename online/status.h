// Where a match between machines stands, for the HUD to put into words: facts
// only, refreshed every turn.
#pragma once

#include <algorithm>
#include <tuple>

#include "protocol/messages.h"

enum LinkState {
    LINK_CONNECTING,   // to the server, for the first time
    LINK_UP,           // in the room
    LINK_UNREACHABLE,  // never reached yet; trying again
    LINK_LOST          // was in the room, lost the server; trying again
};

// When the server has no waiting list for quick matches, or cannot reach it.
constexpr char kQuickUnavailable[] = "Quick match is unavailable";
// A room of one's own that nobody has joined yet (WaitingForOtherPlayer), or
// the other player's inputs late.
constexpr char kWaitingForOtherPlayer[] = "Waiting for the other player";
// Left the room for good, or did not come back in time.
constexpr char kOtherPlayerLeft[] = "The other player left";

// A hold shorter than this is a hiccup of the network, not news.
constexpr int kHoldShownMs = 250;

// Why online play is over, if it is.
enum OnlineEnd {
    END_NONE,
    END_PEER_LEFT,  // the other player left, or did not come back in time
    END_REFUSED,    // the server said no: `refusal` holds its reason
    END_BAD_PEER,   // the other side sent inputs no program of ours sends
    END_ROOM_ENDED  // watching: both players left, and the room with them
};

struct OnlineStatus {
    char server[72] = "";        // HOST:PORT
    char code[std::tuple_size_v<RoomCode> + 1] = "";  // the room's code, once known (or the one being joined)
    bool host = true;            // player 1, who made the room (or asks for a quick match); else player 2
    int seat = 0;                // this side's seat once welcomed: 0 for player 1, 1 for player 2
    bool quick = false;          // a quick match not begun: asking for one, or waiting for whoever comes
    bool welcomed = false;       // the server has given this side its seat
    int link = LINK_CONNECTING;  // a LinkState
    int peer = 0;                // a PeerState (protocol/messages.h)
    int peerSecondsLeft = 0;     // while the other player is away: their time to come back
    int end = END_NONE;          // an OnlineEnd
    int refusal = 0;             // the server's ErrorReason, for END_REFUSED
    bool computerSeat = false;   // the other seat went to the computer: play goes on here alone
    int lostMs = 0;              // while LINK_LOST: how long the server has been lost
    int holdMs = 0;              // how long the game has been held up, 0 while it runs
    bool paused = false;
    int roundTripMs = -1;        // to the other player and back, -1 until measured
    bool spectator = false;      // watching the room, in no seat
    bool replay = false;         // a replay file played back: no room, nothing in the way
    int spectators = 0;          // watching the room
    bool gameOver = false;       // the game as of the present is over
    // Once the game is over: this player wants another (and waits for the
    // other to want it too); the other player wants another.
    bool rematchChosen = false;
    bool otherWantsRematch = false;

    // `room` as the HUD shows it; none (all zero bytes) shows nothing.
    void ShowCode(const RoomCode& room) {
        *std::copy(room.begin(), std::find(room.begin(), room.end(), '\0'), code) = '\0';
    }
};

// A room of this player's own, made and given its code, that nobody has
// joined yet: the code is for the player to pass on.
inline bool WaitingForOtherPlayer(const OnlineStatus& online) {
    return online.welcomed && !online.spectator && !online.quick && online.peer == PEER_ABSENT &&
           online.end == END_NONE && online.link == LINK_UP && !online.computerSeat;
}
