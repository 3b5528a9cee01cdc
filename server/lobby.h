// The rooms of one server and what their players' messages do to them. Knows
// nothing of sockets: the transport hands it whole messages and carries out
// what it sends through an Outbox, so every rule here holds whatever carries
// the bytes. Rooms share nothing but this index.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "protocol/messages.h"

using ConnectionId = uint64_t;

class Outbox {
public:
    virtual ~Outbox() = default;
    virtual void Send(ConnectionId to, std::span<const uint8_t> message) = 0;
    // Ends the connection once what was sent to it is out; ERR_NONE for a normal end.
    virtual void Close(ConnectionId connection, ErrorReason reason) = 0;
};

struct LobbySettings {
    int64_t rejoinMs;                            // how long a seat waits for its player to come back
    std::function<uint64_t()> random;            // codes, seeds and tokens: must be unpredictable
    std::function<void(std::string_view)> log;   // one line a room event
};

class Lobby {
public:
    Lobby(Outbox& outbox, LobbySettings settings);
    ~Lobby();

    // Times are milliseconds of a clock that never goes back.
    void Receive(ConnectionId from, std::span<const uint8_t> message, int64_t now);
    // What came in is no message (too large, text): the sender is told why and let go.
    void Refuse(ConnectionId from, ErrorReason reason, int64_t now);
    void Disconnected(ConnectionId connection, int64_t now);
    // Seats whose player did not come back in time are given up.
    void Expire(int64_t now);
    // When Expire next has something to do, or -1.
    int64_t NextDeadline() const;
    size_t RoomCount() const { return rooms_.size(); }

private:
    struct Room;
    struct Place {
        Room* room;
        int seat;
    };

    void Dispatch(ConnectionId from, const Message& message, std::span<const uint8_t> bytes, int64_t now);
    void Host(ConnectionId from, const HostMessage& message, int64_t now);
    void Join(ConnectionId from, const JoinMessage& message, int64_t now);
    void Rejoin(ConnectionId from, const RejoinMessage& message, int64_t now);
    void Inputs(Place place, const InputsMessage& message, std::span<const uint8_t> bytes, ConnectionId from,
                int64_t now);
    void Leave(ConnectionId from, Place place);
    void TakeSeat(ConnectionId connection, Room* room, int seat);
    void Welcome(ConnectionId connection, const Room& room, int seat);
    void SendLog(ConnectionId connection, const Room& room);
    void ToPeer(const Room& room, int seat, std::span<const uint8_t> bytes);
    void TellPeer(const Room& room, int seat, PeerState state);
    void Away(Room* room, int seat, int64_t now, std::string_view why);
    void Gone(Room* room, int seat);
    void Send(ConnectionId to, const Message& message);
    void Log(const Room& room, std::string_view event);
    Room* Find(const RoomCode& code);

    Outbox& outbox_;
    LobbySettings settings_;
    std::unordered_map<std::string_view, std::unique_ptr<Room>> rooms_;  // keyed by the room's own code
    std::unordered_map<ConnectionId, Place> seated_;
    std::set<std::tuple<int64_t, std::string, int>> deadlines_;  // when, room code, seat
};
