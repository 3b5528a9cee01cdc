// What a connection asks for before it holds a seat: a room of its own
// (HOST), the room of a code (JOIN), whoever else is waiting (QUICK), or a
// seat this side held before it started again (REJOIN: a page reloaded).
// Behind a proxy that finds a room's server by the code in the path, a host
// names its room itself: it draws the code, and draws again when the code is
// taken. Drawing does not touch the game's own random numbers.
#pragma once

#include <functional>
#include <optional>

#include "protocol/messages.h"

enum RoomAsk { ASK_HOST, ASK_JOIN, ASK_QUICK };

// Six letters of the code alphabet from the machine's source of entropy.
RoomCode DrawRoomCode();

class RoomRequest {
public:
    // `join`: the room to join, none to make one (or, with `quick`, to be
    // matched). `draw`: null for DrawRoomCode. `kept`: a seat of room `join`
    // to take back first.
    RoomRequest(RoomCode join, bool quick, std::function<RoomCode()> draw,
                std::optional<RejoinMessage> kept = std::nullopt);

    int ask() const { return ask_; }
    // The room the next connection goes to (its path) and names.
    const RoomCode& code() const { return code_; }
    // The first message of a connection.
    Message Hello() const;

    // The server's answers that send the player to a new connection: true
    // when the answer is one of them, and the request is changed for it.
    //  - MATCHED: join the room of the player who waited;
    //  - ERR_CODE_TAKEN to a HOST or QUICK: a new code is drawn;
    //  - ERR_UNKNOWN_ROOM or ERR_ROOM_FULL to the JOIN of a quick match: that
    //    player left or was given to another meanwhile, so ask again;
    //  - ERR_UNKNOWN_ROOM to a REJOIN: the seat is no more (its wait ran out,
    //    the room ended, the kept seat was wrong), so the room is joined.
    bool Matched(const RoomCode& partner);
    bool Refused(int reason);
    // A quick match's host whose room ended before anyone came asks again.
    void AskAgain();

private:
    std::function<RoomCode()> draw_;
    bool quick_;
    int ask_;
    RoomCode code_;
    std::optional<RejoinMessage> kept_;
};
