#include "server/lobby.h"

#include <algorithm>
#include <array>

#include "protocol/room_code.h"
#include "protocol/wire.h"

namespace {

constexpr int64_t kGuessWindowMs = 60000;
// Long past any player's wait to come back to a room that ended.
constexpr int64_t kEndedRoomMemoryMs = 3600 * 1000;
constexpr int64_t kBurstSeconds = 10;
constexpr int64_t kMessageCost = 1000;  // a connection's credit counts thousandths of a message

int Other(int seat) { return 1 - seat; }

template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

struct Lobby::Room {
    struct Seat {
        ConnectionId connection = 0;  // 0 while nobody holds the seat
        PeerState state = PEER_ABSENT;
        int64_t awayUntil = 0;  // while its player is awaited, when the seat is given up; else 0
        std::vector<TickInput> log;  // the seat's input for every tick from 0
        // In a rebuilt room, the tick its player was at, as its last inputs
        // said (-1 before any): the log is back once it holds that many.
        int64_t saidTick = -1;
    };

    RoomCode code;
    uint32_t seed;
    std::array<Seat, kSeats> seats;
    std::vector<ConnectionId> spectators;
    std::string opener;       // the address among whose rooms it counts
    bool pairing = false;     // the host's QUICK awaits the matchmaker's answer
    bool listed = false;      // may be on the waiting list of quick matches
    bool catchingUp = false;  // rebuilt by a REJOIN: the seats' logs come back one at a time

    // A tick is confirmed once both seats' inputs for it are in.
    size_t ConfirmedTicks() const { return std::min(seats[0].log.size(), seats[1].log.size()); }
    // Who hears what is sent to a seat: nobody until a quick match's host has its answer.
    ConnectionId Reachable(int seat) const { return seat == 0 && pairing ? 0 : seats[seat].connection; }
};

struct Lobby::Client {
    std::string address;
    RoomCode pathCode = kNoRoomCode;  // the room its path names, if any
    Room* room = nullptr;  // nullptr until it joins one
    int seat = 0;          // or kSpectatorSeat
    int64_t credit = 0;    // what it may still send at once
    int64_t creditAt = 0;
};

struct Lobby::AddressUse {
    int rooms = 0;
    int guesses = 0;
    int64_t guessesUntil = 0;  // the end of the minute they count in
};

Lobby::Lobby(Outbox& outbox, LobbySettings settings) : outbox_(outbox), settings_(std::move(settings)) {}

Lobby::~Lobby() = default;

void Lobby::Connected(ConnectionId connection, std::string_view address, const RoomCode& pathCode, int64_t now) {
    const int64_t burst = settings_.limits.messagesPerSecond * kBurstSeconds * kMessageCost;
    clients_[connection] =
        Client{.address = std::string(address), .pathCode = pathCode, .credit = burst, .creditAt = now};
    joinDeadlines_.emplace_back(now + settings_.limits.joinMs, connection);
}

void Lobby::Receive(ConnectionId from, std::span<const uint8_t> bytes, int64_t now) {
    const auto found = clients_.find(from);
    if (found == clients_.end()) return;  // let go already: the transport is closing it
    Client& client = found->second;
    const int64_t rate = settings_.limits.messagesPerSecond;
    client.credit = std::min(client.credit + (now - client.creditAt) * rate, rate * kBurstSeconds * kMessageCost);
    client.creditAt = now;
    if (client.credit < kMessageCost) return Refuse(from, ERR_TOO_MANY_MESSAGES, now);
    client.credit -= kMessageCost;
    Message message;
    const ErrorReason error = Decode(bytes, &message);
    if (error != ERR_NONE) return Refuse(from, error, now);
    Dispatch(from, client, message, bytes, now);
}

void Lobby::Dispatch(ConnectionId from, Client& client, const Message& message, std::span<const uint8_t> bytes,
                     int64_t now) {
    if (!client.room) {
        // The proxy chose this server by the path's room: any other room may live elsewhere.
        const RoomCode named = std::visit(Overloaded{
                                              [](const HostMessage& m) { return m.code; },
                                              [](const QuickMessage& m) { return m.code; },
                                              [](const JoinMessage& m) { return m.code; },
                                              [](const RejoinMessage& m) { return m.code; },
                                              [](const WatchMessage& m) { return m.code; },
                                              [&](const auto&) { return client.pathCode; },
                                          },
                                          message);
        if (client.pathCode != kNoRoomCode && named != client.pathCode) return Refuse(from, ERR_WRONG_ROOM, now);
        std::visit(Overloaded{
                       [&](const HostMessage& m) { Host(from, m.code, false, now); },
                       [&](const QuickMessage& m) { Host(from, m.code, true, now); },
                       [&](const JoinMessage& m) { Join(from, m, now); },
                       [&](const RejoinMessage& m) { Rejoin(from, m, now); },
                       [&](const WatchMessage& m) { Spectate(from, m, now); },
                       [&](const auto&) { Refuse(from, ERR_UNEXPECTED, now); },
                   },
                   message);
        return;
    }
    // A quick match's host hears and says nothing until its answer.
    if (client.room->pairing && client.seat == 0) return Refuse(from, ERR_UNEXPECTED, now);
    const auto* ping = std::get_if<PingMessage>(&message);
    if (ping && ping->target == PING_SERVER) return Send(from, PongMessage{PING_SERVER, ping->stamp});
    if (client.seat == kSpectatorSeat) return Watch(from, message, now);
    Play(from, client, message, bytes, now);
}

void Lobby::Play(ConnectionId from, const Client& client, const Message& message, std::span<const uint8_t> bytes,
                 int64_t now) {
    const Room& room = *client.room;
    // While a rebuilt room's logs come back, a side may know of ticks the server has yet to hear of.
    auto unconfirmed = [&room](uint32_t tick) { return !room.catchingUp && tick >= room.ConfirmedTicks(); };
    std::visit(Overloaded{
                   [&](const InputsMessage& m) { Inputs(client, m, bytes, from, now); },
                   [&](const HashMessage& m) {
                       if (m.seat != client.seat) return Refuse(from, ERR_WRONG_SEAT, now);
                       if (unconfirmed(m.tick)) return Refuse(from, ERR_OUT_OF_WINDOW, now);
                       ToPeer(room, client.seat, bytes);
                   },
                   [&](const SnapshotMessage& m) {
                       // Only the host's state repairs: the guest loads it.
                       if (client.seat != 0) return Refuse(from, ERR_WRONG_SEAT, now);
                       if (unconfirmed(m.tick)) return Refuse(from, ERR_OUT_OF_WINDOW, now);
                       ToPeer(room, client.seat, bytes);
                   },
                   [&](const PingMessage&) { ToPeer(room, client.seat, bytes); },
                   [&](const PongMessage& m) {
                       if (m.target != PING_PEER) return Refuse(from, ERR_UNEXPECTED, now);
                       ToPeer(room, client.seat, bytes);
                   },
                   [&](const LeaveMessage&) { Leave(from, clients_.at(from), now); },
                   [&](const auto&) { Refuse(from, ERR_UNEXPECTED, now); },
               },
               message);
}

// A spectator only watches: nothing it sends reaches the game.
void Lobby::Watch(ConnectionId from, const Message& message, int64_t now) {
    if (std::holds_alternative<LeaveMessage>(message)) return Leave(from, clients_.at(from), now);
    const bool plays = std::holds_alternative<InputsMessage>(message) ||
                       std::holds_alternative<HashMessage>(message) ||
                       std::holds_alternative<SnapshotMessage>(message);
    Refuse(from, plays ? ERR_WRONG_SEAT : ERR_UNEXPECTED, now);
}

void Lobby::Host(ConnectionId from, const RoomCode& wanted, bool quick, int64_t now) {
    if (quick && !matchmaker_) return Refuse(from, ERR_QUICK_UNAVAILABLE, now);
    RoomCode code = wanted;
    if (code == kNoRoomCode) {
        do {
            code = MakeRoomCode(static_cast<uint32_t>(settings_.random()));
        } while (Find(code));
    } else if (Find(code)) {
        return Refuse(from, ERR_CODE_TAKEN, now);
    }
    if (!MayOpen(from, now)) return;
    Room* room = Open(from, code, static_cast<uint32_t>(settings_.random()));
    Log(*room, std::string(quick ? "created for a quick match" : "created") + " (seed " +
                   std::to_string(room->seed) + ")");
    TakeSeat(from, room, 0);
    if (!quick) return Welcome(from, *room, 0);
    room->pairing = room->listed = true;
    matchmaker_->Pair(from, code);
}

void Lobby::Join(ConnectionId from, const JoinMessage& message, int64_t now) {
    Room* room = Named(from, message.code, now);
    if (!room) return;
    if (room->seats[1].state != PEER_ABSENT) return Refuse(from, ERR_ROOM_FULL, now);
    Withdraw(room);
    TakeSeat(from, room, 1);
    Log(*room, "joined");
    Welcome(from, *room, 1);
    TellPeer(*room, 1, PEER_PRESENT);
}

void Lobby::Rejoin(ConnectionId from, const RejoinMessage& message, int64_t now) {
    if (OutOfGuesses(from, now)) return;
    const int seat = message.seat;
    Room* room = Find(message.code);
    // A wrong token reads as an unknown code, so that codes cannot be probed with it.
    if (message.token != settings_.token(message.code, seat, message.seed) || (room && room->seed != message.seed))
        return Missed(from, now);
    if (!room) {
        if (ended_.contains({std::string(CodeText(message.code)), message.seed})) return Missed(from, now);
        // This server never held the room, or lost it: it is rebuilt from what its players hold.
        if (!MayOpen(from, now)) return;
        room = Open(from, message.code, message.seed);
        room->catchingUp = true;
        Log(*room, "rebuilt by player " + std::to_string(seat + 1) + " (seed " + std::to_string(room->seed) + ")");
        // The other player may never come (its program died with the server): its seat waits as for a drop.
        Wait(room, Other(seat), now);
    } else {
        Room::Seat& place = room->seats[seat];
        const bool held = place.state == PEER_PRESENT || place.state == PEER_AWAY ||
                          (room->catchingUp && place.state == PEER_ABSENT);
        if (!held) return Missed(from, now);
        if (place.state == PEER_PRESENT) {
            // The player noticed the drop before the server did.
            const ConnectionId replaced = place.connection;
            clients_.at(replaced).room = nullptr;
            End(replaced, ERR_REPLACED);
        } else {
            StopWaiting(room, seat);
            Log(*room, "player " + std::to_string(seat + 1) + " back");
            TellPeer(*room, seat, PEER_PRESENT);
        }
    }
    TakeSeat(from, room, seat);
    Welcome(from, *room, seat);
    CaughtUp(room);
}

void Lobby::Spectate(ConnectionId from, const WatchMessage& message, int64_t now) {
    Room* room = Named(from, message.code, now);
    if (!room) return;
    if (room->spectators.size() >= static_cast<size_t>(settings_.limits.spectatorsPerRoom))
        return Refuse(from, ERR_TOO_MANY_SPECTATORS, now);
    room->spectators.push_back(from);
    Client& client = clients_.at(from);
    client.room = room;
    client.seat = kSpectatorSeat;
    Welcome(from, *room, kSpectatorSeat);
    TellSpectators(*room);
}

void Lobby::Inputs(const Client& client, const InputsMessage& message, std::span<const uint8_t> bytes,
                   ConnectionId from, int64_t now) {
    if (message.seat != client.seat) return Refuse(from, ERR_WRONG_SEAT, now);
    Room* room = client.room;
    std::vector<TickInput>& log = room->seats[client.seat].log;
    const size_t otherTicks = room->seats[Other(client.seat)].log.size();
    const size_t ticks = log.size() + message.inputs.size();
    const bool ahead = !room->catchingUp && ticks > otherTicks + kMaxTicksAhead;
    if (message.firstTick != log.size() || ahead || ticks > kMaxMatchTicks)
        return Refuse(from, ERR_OUT_OF_WINDOW, now);
    log.insert(log.end(), message.inputs.begin(), message.inputs.end());
    if (room->catchingUp) room->seats[client.seat].saidTick = message.senderTick;
    ToPeer(*room, client.seat, bytes);
    for (ConnectionId spectator : room->spectators)
        outbox_.Send(spectator, bytes);
    CaughtUp(room);
}

Lobby::Room* Lobby::Open(ConnectionId from, const RoomCode& code, uint32_t seed) {
    auto room = std::make_unique<Room>();
    room->code = code;
    room->seed = seed;
    room->opener = clients_.at(from).address;
    ++Use(room->opener).rooms;
    Room* opened = room.get();
    rooms_.emplace(CodeText(opened->code), std::move(room));
    return opened;
}

// The room a JOIN or WATCH names, or nullptr once the sender is refused.
Lobby::Room* Lobby::Named(ConnectionId from, const RoomCode& code, int64_t now) {
    if (OutOfGuesses(from, now)) return nullptr;
    Room* room = Find(code);
    if (!room) Missed(from, now);
    return room;
}

// Unknown codes count against the sender's address. Past its limit it is
// refused whatever it names: a right code would then stand out.
bool Lobby::OutOfGuesses(ConnectionId from, int64_t now) {
    const auto use = addresses_.find(clients_.at(from).address);
    if (use == addresses_.end() || use->second.guessesUntil <= now ||
        use->second.guesses < settings_.limits.guessesPerMinute)
        return false;
    Refuse(from, ERR_TOO_MANY_GUESSES, now);
    return true;
}

void Lobby::Missed(ConnectionId from, int64_t now) {
    const std::string& address = clients_.at(from).address;
    AddressUse& use = Use(address);
    if (use.guessesUntil <= now) {
        use.guesses = 0;
        use.guessesUntil = now + kGuessWindowMs;
        guessWindows_.emplace_back(use.guessesUntil, address);
    }
    ++use.guesses;
    Refuse(from, ERR_UNKNOWN_ROOM, now);
}

bool Lobby::MayOpen(ConnectionId from, int64_t now) {
    const auto use = addresses_.find(clients_.at(from).address);
    if (use == addresses_.end() || use->second.rooms < settings_.limits.roomsPerAddress) return true;
    Refuse(from, ERR_TOO_MANY_ROOMS, now);
    return false;
}

// LEAVE: a player gives its seat up at once; a spectator just goes.
void Lobby::Leave(ConnectionId from, Client& client, int64_t now) {
    Room* room = client.room;
    const int seat = client.seat;
    if (seat == kSpectatorSeat) {
        Unplace(from, client, now, "left");
        return End(from, ERR_NONE);
    }
    client.room = nullptr;
    room->seats[seat].connection = 0;
    End(from, ERR_NONE);
    Gone(room, seat, now);
}

void Lobby::Refuse(ConnectionId connection, ErrorReason reason, int64_t now) {
    const auto found = clients_.find(connection);
    if (found == clients_.end()) return;
    Unplace(connection, found->second, now, ErrorText(reason));
    End(connection, reason);
}

void Lobby::Disconnected(ConnectionId connection, int64_t now) {
    const auto found = clients_.find(connection);
    if (found == clients_.end()) return;
    Unplace(connection, found->second, now, "connection lost");
    clients_.erase(connection);
}

bool Lobby::Feed(ConnectionId, size_t) { return false; }

void Lobby::Paired(ConnectionId connection, PairAnswer answer, const RoomCode& partner, int64_t now) {
    const auto found = clients_.find(connection);
    // Gone meanwhile: its room ended with it, and left the list.
    if (found == clients_.end() || !found->second.room || !found->second.room->pairing) return;
    Room* room = found->second.room;
    switch (answer) {
        case PAIR_WAIT:
            room->pairing = false;
            Log(*room, "waiting for a quick match");
            return Welcome(connection, *room, 0);
        case PAIR_MATCHED:
            room->listed = false;
            Log(*room, "matched with " + std::string(CodeText(partner)));
            found->second.room = nullptr;
            room->seats[0].connection = 0;
            Send(connection, MatchedMessage{partner});
            End(connection, ERR_NONE);
            return Gone(room, 0, now);
        case PAIR_UNAVAILABLE:
            return Refuse(connection, ERR_QUICK_UNAVAILABLE, now);
    }
}

// Whatever place the connection had, it has no more: a player is away, a
// spectator no longer counted.
void Lobby::Unplace(ConnectionId connection, Client& client, int64_t now, std::string_view why) {
    Room* room = client.room;
    if (!room) return;
    client.room = nullptr;
    if (client.seat == kSpectatorSeat) {
        std::erase(room->spectators, connection);
        return TellSpectators(*room);
    }
    room->seats[client.seat].connection = 0;
    // A host still waiting for a quick match has no game to come back to.
    if (client.seat == 0 && (room->pairing || room->listed)) return Gone(room, client.seat, now);
    Away(room, client.seat, now, why);
}

void Lobby::End(ConnectionId connection, ErrorReason reason) {
    if (reason != ERR_NONE) Send(connection, ErrorMessage{static_cast<uint8_t>(reason), kProtocolVersion});
    outbox_.Close(connection, reason);
    clients_.erase(connection);
}

void Lobby::Expire(int64_t now) {
    while (!deadlines_.empty() && std::get<0>(*deadlines_.begin()) <= now) {
        const auto [when, code, seat] = *deadlines_.begin();
        deadlines_.erase(deadlines_.begin());
        RoomCode key;
        std::copy(code.begin(), code.end(), key.begin());
        Gone(Find(key), seat, now);
    }
    while (!joinDeadlines_.empty() && joinDeadlines_.front().first <= now) {
        const ConnectionId connection = joinDeadlines_.front().second;
        joinDeadlines_.pop_front();
        const auto found = clients_.find(connection);
        if (found != clients_.end() && !found->second.room) Refuse(connection, ERR_IDLE, now);
    }
    while (!endedUntil_.empty() && std::get<0>(endedUntil_.front()) <= now) {
        const auto& [when, code, seed] = endedUntil_.front();
        ended_.erase({code, seed});
        endedUntil_.pop_front();
    }
    while (!guessWindows_.empty() && guessWindows_.front().first <= now) {
        const std::string address = std::move(guessWindows_.front().second);
        guessWindows_.pop_front();
        Forget(address, now);
    }
}

int64_t Lobby::NextDeadline() const {
    int64_t next = -1;
    auto consider = [&next](int64_t when) { next = next < 0 ? when : std::min(next, when); };
    if (!deadlines_.empty()) consider(std::get<0>(*deadlines_.begin()));
    if (!joinDeadlines_.empty()) consider(joinDeadlines_.front().first);
    if (!guessWindows_.empty()) consider(guessWindows_.front().first);
    if (!endedUntil_.empty()) consider(std::get<0>(endedUntil_.front()));
    return next;
}

void Lobby::TakeSeat(ConnectionId connection, Room* room, int seat) {
    room->seats[seat].connection = connection;
    room->seats[seat].state = PEER_PRESENT;
    Client& client = clients_.at(connection);
    client.room = room;
    client.seat = seat;
}

void Lobby::Welcome(ConnectionId connection, const Room& room, int seat) {
    const bool spectator = seat == kSpectatorSeat;
    Send(connection, WelcomeMessage{
                         .code = room.code,
                         .seat = static_cast<uint8_t>(seat),
                         .seed = room.seed,
                         .token = spectator ? 0 : settings_.token(room.code, seat, room.seed),
                         .loggedTicks = {static_cast<uint32_t>(room.seats[0].log.size()),
                                         static_cast<uint32_t>(room.seats[1].log.size())},
                         // A spectator learns of the guest: the host is there when the room is.
                         .peer = static_cast<uint8_t>(room.seats[spectator ? 1 : Other(seat)].state),
                         .spectators = static_cast<uint16_t>(room.spectators.size()),
                     });
    SendLog(connection, room);
}

// The whole log, seat by seat, as INPUTS messages: a player who comes back
// rebuilds the game from it as from live inputs, a guest gets what the host
// sent before it came, and a spectator the match so far.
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
    const ConnectionId peer = room.Reachable(Other(seat));
    if (peer) outbox_.Send(peer, bytes);
}

void Lobby::TellPeer(const Room& room, int seat, PeerState state) {
    const ConnectionId peer = room.Reachable(Other(seat));
    const int64_t seconds = state == PEER_AWAY ? (settings_.rejoinMs + 999) / 1000 : 0;
    if (peer) Send(peer, PeerMessage{static_cast<uint8_t>(state), static_cast<uint16_t>(seconds)});
}

void Lobby::TellSpectators(const Room& room) {
    for (int seat = 0; seat < kSeats; ++seat)
        if (const ConnectionId player = room.Reachable(seat))
            Send(player, SpectatorsMessage{static_cast<uint16_t>(room.spectators.size())});
}

void Lobby::Away(Room* room, int seat, int64_t now, std::string_view why) {
    room->seats[seat].state = PEER_AWAY;
    Wait(room, seat, now);
    Log(*room, "player " + std::to_string(seat + 1) + " left (" + std::string(why) + ")");
    TellPeer(*room, seat, PEER_AWAY);
}

void Lobby::Gone(Room* room, int seat, int64_t now) {
    Room::Seat& place = room->seats[seat];
    StopWaiting(room, seat);
    place.state = PEER_GONE;
    Log(*room, "player " + std::to_string(seat + 1) + " gone");
    TellPeer(*room, seat, PEER_GONE);
    const bool empty = std::none_of(room->seats.begin(), room->seats.end(), [](const Room::Seat& s) {
        return s.state == PEER_PRESENT || s.state == PEER_AWAY;
    });
    if (empty) Close(room, now);
}

// The seat is given up unless its player comes back within the time.
void Lobby::Wait(Room* room, int seat, int64_t now) {
    Room::Seat& place = room->seats[seat];
    place.awayUntil = now + settings_.rejoinMs;
    deadlines_.emplace(place.awayUntil, std::string(CodeText(room->code)), seat);
}

void Lobby::StopWaiting(Room* room, int seat) {
    Room::Seat& place = room->seats[seat];
    if (place.awayUntil == 0) return;
    deadlines_.erase({place.awayUntil, std::string(CodeText(room->code)), seat});
    place.awayUntil = 0;
}

// The room ends: its spectators are let go, and its code is free again.
void Lobby::Close(Room* room, int64_t now) {
    Log(*room, "ended");
    std::string code(CodeText(room->code));
    if (ended_.emplace(code, room->seed).second) endedUntil_.emplace_back(now + kEndedRoomMemoryMs, code, room->seed);
    Withdraw(room);
    // A rebuilt room may end while it still waits for a player who never came.
    for (int seat = 0; seat < kSeats; ++seat)
        StopWaiting(room, seat);
    for (ConnectionId spectator : room->spectators)
        End(spectator, ERR_NONE);
    const std::string opener = room->opener;
    --Use(opener).rooms;
    rooms_.erase(CodeText(room->code));
    Forget(opener, now);
}

void Lobby::Withdraw(Room* room) {
    if (!room->listed) return;
    room->listed = false;
    matchmaker_->Withdraw(room->code);
}

// A rebuilt room keeps its window again once both players and their whole
// logs are back, and the logs within it of each other. The two logs come
// back in messages that may take turns: one part of each is no sign of the rest.
void Lobby::CaughtUp(Room* room) {
    if (!room->catchingUp) return;
    const size_t ticks[] = {room->seats[0].log.size(), room->seats[1].log.size()};
    const bool back = std::all_of(room->seats.begin(), room->seats.end(), [](const Room::Seat& seat) {
        const bool whole = seat.saidTick >= 0 && seat.log.size() >= static_cast<size_t>(seat.saidTick);
        return seat.state == PEER_PRESENT && whole;
    });
    if (!back || std::max(ticks[0], ticks[1]) - std::min(ticks[0], ticks[1]) > kMaxTicksAhead) return;
    room->catchingUp = false;
    Log(*room, "caught up at tick " + std::to_string(std::min(ticks[0], ticks[1])));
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

Lobby::AddressUse& Lobby::Use(const std::string& address) { return addresses_[address]; }

// An address nothing counts against any more is forgotten.
void Lobby::Forget(const std::string& address, int64_t now) {
    const auto use = addresses_.find(address);
    if (use != addresses_.end() && use->second.rooms == 0 && use->second.guessesUntil <= now) addresses_.erase(use);
}
