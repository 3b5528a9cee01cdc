#include "server/lobby.h"

#include <algorithm>
#include <array>
#include <vector>

#include "protocol/room_code.h"
#include "protocol/wire.h"

struct Lobby::Room {
    struct Seat {
        ConnectionId connection = 0;  // 0 while nobody holds the seat
        PeerState state = PEER_ABSENT;
        uint64_t token = 0;
        int64_t awayUntil = 0;
        std::vector<TickInput> log;  // the seat's input for every tick from 0
    };

    RoomCode code;
    uint32_t seed;
    std::array<Seat, kSeats> seats;

    // A tick is confirmed once both seats' inputs for it are in.
    size_t ConfirmedTicks() const { return std::min(seats[0].log.size(), seats[1].log.size()); }
};

namespace {

template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

int Other(int seat) { return 1 - seat; }

}  // namespace

Lobby::Lobby(Outbox& outbox, LobbySettings settings) : outbox_(outbox), settings_(std::move(settings)) {}

Lobby::~Lobby() = default;

void Lobby::Receive(ConnectionId from, std::span<const uint8_t> bytes, int64_t now) {
    Message message;
    const ErrorReason error = Decode(bytes, &message);
    if (error != ERR_NONE) {
        Refuse(from, error, now);
        return;
    }
    Dispatch(from, message, bytes, now);
}

void Lobby::Dispatch(ConnectionId from, const Message& message, std::span<const uint8_t> bytes, int64_t now) {
    const auto seated = seated_.find(from);
    if (seated == seated_.end()) {
        std::visit(Overloaded{
                       [&](const HostMessage& m) { Host(from, m, now); },
                       [&](const JoinMessage& m) { Join(from, m, now); },
                       [&](const RejoinMessage& m) { Rejoin(from, m, now); },
                       [&](const auto&) { Refuse(from, ERR_UNEXPECTED, now); },
                   },
                   message);
        return;
    }
    const Place place = seated->second;
    const Room& room = *place.room;
    std::visit(Overloaded{
                   [&](const InputsMessage& m) { Inputs(place, m, bytes, from, now); },
                   [&](const HashMessage& m) {
                       if (m.seat != place.seat) return Refuse(from, ERR_WRONG_SEAT, now);
                       if (m.tick >= room.ConfirmedTicks()) return Refuse(from, ERR_OUT_OF_WINDOW, now);
                       ToPeer(room, place.seat, bytes);
                   },
                   [&](const SnapshotMessage& m) {
                       // Only the host's state repairs: the guest loads it.
                       if (place.seat != 0) return Refuse(from, ERR_WRONG_SEAT, now);
                       if (m.tick >= room.ConfirmedTicks()) return Refuse(from, ERR_OUT_OF_WINDOW, now);
                       ToPeer(room, place.seat, bytes);
                   },
                   [&](const PingMessage& m) {
                       if (m.target == PING_SERVER) return Send(from, PongMessage{PING_SERVER, m.stamp});
                       ToPeer(room, place.seat, bytes);
                   },
                   [&](const PongMessage& m) {
                       if (m.target != PING_PEER) return Refuse(from, ERR_UNEXPECTED, now);
                       ToPeer(room, place.seat, bytes);
                   },
                   [&](const LeaveMessage&) { Leave(from, place); },
                   [&](const auto&) { Refuse(from, ERR_UNEXPECTED, now); },
               },
               message);
}

void Lobby::Host(ConnectionId from, const HostMessage& message, int64_t now) {
    RoomCode code = message.code;
    if (code == kNoRoomCode) {
        do {
            code = MakeRoomCode(static_cast<uint32_t>(settings_.random()));
        } while (Find(code));
    } else if (Find(code)) {
        return Refuse(from, ERR_CODE_TAKEN, now);
    }
    auto room = std::make_unique<Room>();
    room->code = code;
    room->seed = static_cast<uint32_t>(settings_.random());
    Room* created = room.get();
    rooms_.emplace(CodeText(created->code), std::move(room));
    Log(*created, "created (seed " + std::to_string(created->seed) + ")");
    TakeSeat(from, created, 0);
    Welcome(from, *created, 0);
}

void Lobby::Join(ConnectionId from, const JoinMessage& message, int64_t now) {
    Room* room = Find(message.code);
    if (!room) return Refuse(from, ERR_UNKNOWN_ROOM, now);
    if (room->seats[1].state != PEER_ABSENT) return Refuse(from, ERR_ROOM_FULL, now);
    TakeSeat(from, room, 1);
    Log(*room, "joined");
    Welcome(from, *room, 1);
    TellPeer(*room, 1, PEER_PRESENT);
}

void Lobby::Rejoin(ConnectionId from, const RejoinMessage& message, int64_t now) {
    Room* room = Find(message.code);
    // A wrong token reads as an unknown code, so that codes cannot be probed with it.
    if (!room || room->seed != message.seed) return Refuse(from, ERR_UNKNOWN_ROOM, now);
    Room::Seat& seat = room->seats[message.seat];
    if (seat.token != message.token || (seat.state != PEER_PRESENT && seat.state != PEER_AWAY))
        return Refuse(from, ERR_UNKNOWN_ROOM, now);
    if (seat.state == PEER_PRESENT) {
        // The player noticed the drop before the server did.
        const ConnectionId replaced = seat.connection;
        seated_.erase(replaced);
        Send(replaced, ErrorMessage{ERR_REPLACED, kProtocolVersion});
        outbox_.Close(replaced, ERR_REPLACED);
    } else {
        deadlines_.erase({seat.awayUntil, std::string(CodeText(room->code)), message.seat});
        Log(*room, "player " + std::to_string(message.seat + 1) + " back");
        TellPeer(*room, message.seat, PEER_PRESENT);
    }
    TakeSeat(from, room, message.seat);
    Welcome(from, *room, message.seat);
}

void Lobby::Inputs(Place place, const InputsMessage& message, std::span<const uint8_t> bytes, ConnectionId from,
                   int64_t now) {
    if (message.seat != place.seat) return Refuse(from, ERR_WRONG_SEAT, now);
    std::vector<TickInput>& log = place.room->seats[place.seat].log;
    const size_t otherTicks = place.room->seats[Other(place.seat)].log.size();
    const size_t ticks = log.size() + message.inputs.size();
    if (message.firstTick != log.size() || ticks > otherTicks + kMaxTicksAhead || ticks > kMaxMatchTicks)
        return Refuse(from, ERR_OUT_OF_WINDOW, now);
    log.insert(log.end(), message.inputs.begin(), message.inputs.end());
    ToPeer(*place.room, place.seat, bytes);
}

void Lobby::Leave(ConnectionId from, Place place) {
    seated_.erase(from);
    outbox_.Close(from, ERR_NONE);
    place.room->seats[place.seat].connection = 0;
    Gone(place.room, place.seat);
}

void Lobby::Refuse(ConnectionId connection, ErrorReason reason, int64_t now) {
    Send(connection, ErrorMessage{static_cast<uint8_t>(reason), kProtocolVersion});
    outbox_.Close(connection, reason);
    const auto seated = seated_.find(connection);
    if (seated == seated_.end()) return;
    const Place place = seated->second;
    seated_.erase(seated);
    Away(place.room, place.seat, now, ErrorText(reason));
}

void Lobby::Disconnected(ConnectionId connection, int64_t now) {
    const auto seated = seated_.find(connection);
    if (seated == seated_.end()) return;
    const Place place = seated->second;
    seated_.erase(seated);
    Away(place.room, place.seat, now, "connection lost");
}

void Lobby::Expire(int64_t now) {
    while (!deadlines_.empty() && std::get<0>(*deadlines_.begin()) <= now) {
        const auto [when, code, seat] = *deadlines_.begin();
        deadlines_.erase(deadlines_.begin());
        RoomCode key;
        std::copy(code.begin(), code.end(), key.begin());
        Gone(Find(key), seat);
    }
}

int64_t Lobby::NextDeadline() const { return deadlines_.empty() ? -1 : std::get<0>(*deadlines_.begin()); }

void Lobby::TakeSeat(ConnectionId connection, Room* room, int seat) {
    Room::Seat& place = room->seats[seat];
    if (place.state == PEER_ABSENT) place.token = settings_.random();
    place.connection = connection;
    place.state = PEER_PRESENT;
    seated_[connection] = {room, seat};
}

void Lobby::Welcome(ConnectionId connection, const Room& room, int seat) {
    Send(connection, WelcomeMessage{
                         .code = room.code,
                         .seat = static_cast<uint8_t>(seat),
                         .seed = room.seed,
                         .token = room.seats[seat].token,
                         .loggedTicks = {static_cast<uint32_t>(room.seats[0].log.size()),
                                         static_cast<uint32_t>(room.seats[1].log.size())},
                         .peer = static_cast<uint8_t>(room.seats[Other(seat)].state),
                         .spectators = 0,
                     });
    SendLog(connection, room);
}

// The whole log, seat by seat, as INPUTS messages: a player who comes back
// rebuilds the game from it as from live inputs, and a guest gets what the
// host sent before it came.
void Lobby::SendLog(ConnectionId connection, const Room& room) {
    for (int seat = 0; seat < kSeats; ++seat) {
        const std::vector<TickInput>& log = room.seats[seat].log;
        for (size_t first = 0; first < log.size(); first += kMaxInputsPerMessage) {
            const size_t last = std::min(log.size(), first + kMaxInputsPerMessage);
            Send(connection, InputsMessage{
                                 .seat = static_cast<uint8_t>(seat),
                                 .senderTick = static_cast<uint32_t>(log.size()),
                                 .firstTick = static_cast<uint32_t>(first),
                                 .inputs = {log.begin() + first, log.begin() + last},
                             });
        }
    }
}

void Lobby::ToPeer(const Room& room, int seat, std::span<const uint8_t> bytes) {
    const ConnectionId peer = room.seats[Other(seat)].connection;
    if (peer) outbox_.Send(peer, bytes);
}

void Lobby::TellPeer(const Room& room, int seat, PeerState state) {
    const ConnectionId peer = room.seats[Other(seat)].connection;
    const int64_t seconds = state == PEER_AWAY ? (settings_.rejoinMs + 999) / 1000 : 0;
    if (peer) Send(peer, PeerMessage{static_cast<uint8_t>(state), static_cast<uint16_t>(seconds)});
}

void Lobby::Away(Room* room, int seat, int64_t now, std::string_view why) {
    Room::Seat& place = room->seats[seat];
    place.connection = 0;
    place.state = PEER_AWAY;
    place.awayUntil = now + settings_.rejoinMs;
    deadlines_.emplace(place.awayUntil, std::string(CodeText(room->code)), seat);
    Log(*room, "player " + std::to_string(seat + 1) + " left (" + std::string(why) + ")");
    TellPeer(*room, seat, PEER_AWAY);
}

void Lobby::Gone(Room* room, int seat) {
    Room::Seat& place = room->seats[seat];
    if (place.state == PEER_AWAY)
        deadlines_.erase({place.awayUntil, std::string(CodeText(room->code)), seat});
    place.state = PEER_GONE;
    Log(*room, "player " + std::to_string(seat + 1) + " gone");
    TellPeer(*room, seat, PEER_GONE);
    const bool empty = std::none_of(room->seats.begin(), room->seats.end(), [](const Room::Seat& s) {
        return s.state == PEER_PRESENT || s.state == PEER_AWAY;
    });
    if (!empty) return;
    Log(*room, "ended");
    rooms_.erase(CodeText(room->code));
}

void Lobby::Send(ConnectionId to, const Message& message) {
    const std::vector<uint8_t> bytes = Encode(message);
    outbox_.Send(to, bytes);
}

void Lobby::Log(const Room& room, std::string_view event) {
    settings_.log("room " + std::string(CodeText(room.code)) + ": " + std::string(event));
}

Lobby::Room* Lobby::Find(const RoomCode& code) {
    const auto found = rooms_.find(CodeText(code));
    return found == rooms_.end() ? nullptr : found->second.get();
}
