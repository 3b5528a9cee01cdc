#include "server/lobby.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "protocol/match_log.h"
#include "protocol/overloaded.h"
#include "protocol/room_code.h"
#include "protocol/wire.h"

namespace {

constexpr int64_t kGuessWindowMs = 60000;
// Long past any player's wait to come back to a room that ended.
constexpr int64_t kEndedRoomMemoryMs = 3600 * 1000;
constexpr int64_t kBurstSeconds = 10;
constexpr int64_t kMessageCost = 1000;  // a connection's credit counts thousandths of a message
// At most so many seats given up, connections let go or memories dropped in
// one Expire: thousands due at once would hold the transport's loop.
constexpr int kExpiryBatch = 64;
// An address's WATCHes that pass at once, at the least.
constexpr int64_t kWatchBurst = 10;

// The WATCHes of an address, in thousandths, that pass at once at `rate` a second.
int64_t WatchBucket(int64_t rate) { return std::max(kWatchBurst, rate) * kMessageCost; }
// How long a full bucket takes to drain at `rate`: an address is forgotten no sooner.
int64_t WatchRefillMs(int64_t rate) { return (WatchBucket(rate) + rate - 1) / rate; }

int Other(int seat) { return 1 - seat; }

}  // namespace

struct Lobby::Room {
    // A seat has one state and, while held, one owner. OPEN: nobody held it
    // yet, a JOIN may take it. HELD: its owner plays it. AWAITED: nobody holds
    // it and a wait runs; only a REJOIN with the seat's token takes it. GONE:
    // for good.
    enum Hold { OPEN, HELD, AWAITED, GONE };
    struct Seat {
        Hold hold = OPEN;
        ConnectionId owner = 0;    // iff HELD
        int64_t awaitedUntil = 0;  // while AWAITED, when the seat is given up
        bool heldHere = false;     // held on this server once: awaited, it reads as away, not absent
        // In a rebuilt room, the tick its player was at, as its last inputs
        // said (-1 before any): the log is back once it holds that many.
        int64_t saidTick = -1;

        // What the wire says of it: a rebuilt room's seat awaited since the
        // rebuild is absent, as its player has not come yet.
        PeerState Reported() const {
            switch (hold) {
                case OPEN:
                    return PEER_ABSENT;
                case HELD:
                    return PEER_PRESENT;
                case AWAITED:
                    return heldHere ? PEER_AWAY : PEER_ABSENT;
                case GONE:
                    break;
            }
            return PEER_GONE;
        }
    };

    uint64_t serial;  // unique among the rooms this lobby ever opened
    RoomCode code;
    uint32_t seed;
    std::array<Seat, kSeats> seats;
    MatchLog log;  // both seats' inputs; a tick is confirmed once both are in
    std::vector<ConnectionId> spectators;
    std::string opener;       // the address among whose rooms it counts
    bool pairing = false;     // the host's QUICK awaits the matchmaker's answer
    bool listed = false;      // may be on the waiting list of quick matches
    bool catchingUp = false;  // rebuilt by a REJOIN: the seats' logs come back one at a time

    // Who hears what is sent to a seat: nobody until a quick match's host has its answer.
    ConnectionId Reachable(int seat) const { return seat == 0 && pairing ? 0 : seats[seat].owner; }
    // A seat is present or away: the room goes on. A rebuilt room's seat
    // awaited since the rebuild keeps it no more than a guest who never came.
    bool Alive() const {
        return std::any_of(seats.begin(), seats.end(), [](const Seat& seat) {
            const PeerState state = seat.Reported();
            return state == PEER_PRESENT || state == PEER_AWAY;
        });
    }
};

struct Lobby::Client {
    std::string address;
    RoomCode pathCode = kNoRoomCode;  // the room its path names, if any
    Room* room = nullptr;  // nullptr until it joins one; always a live room whose seat or spectators name it
    int seat = 0;          // or kSpectatorSeat
    int64_t credit = 0;    // what it may still send at once
    int64_t creditAt = 0;
    // The room's log after a WELCOME goes out as the client reads: seat 0's
    // ticks, then seat 1's. Live inputs of a seat reach the client once the
    // log of that seat is all out; until then they are part of what is fed.
    struct Backlog {
        bool held = false;  // more of the log to send
        int seat = 0;       // the seat being sent
        size_t next = 0;    // its next tick to send
        size_t ownEnd = 0;  // a player's own seat: as long as at its WELCOME (the rest it sent itself)
    } backlog;
    std::array<bool, kSeats> follows{};  // live inputs of the seat reach it
};

struct Lobby::AddressUse {
    int rooms = 0;
    int guesses = 0;
    int64_t guessesUntil = 0;  // the end of the minute they count in
    // WATCHes as a bucket of thousandths: the debt drains at the rate, and
    // no WATCH passes that would take it past the burst.
    int64_t watchDebt = 0;
    int64_t watchDebtAt = 0;
    bool refillDue = false;  // on watchRefills_
};

Lobby::Lobby(Outbox& outbox, LobbySettings settings) : outbox_(outbox), settings_(std::move(settings)) {}

Lobby::~Lobby() = default;

void Lobby::Connected(ConnectionId connection, std::string_view address, const RoomCode& pathCode, int64_t now) {
    const int64_t burst = settings_.limits.messagesPerSecond * kBurstSeconds * kMessageCost;
    clients_[connection] = Client{.address = std::string(address),
                                  .pathCode = pathCode,
                                  .credit = burst,
                                  .creditAt = now,
                                  .backlog = {}};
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
    auto unconfirmed = [&room](uint32_t tick) { return !room.catchingUp && tick >= room.log.BothTicks(); };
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
    Take(room, 0, from);
    if (!quick) return Welcome(from, *room, 0);
    room->pairing = room->listed = true;
    matchmaker_->Pair(from, code);
}

// Only a seat nobody ever held is a JOIN's: a seat awaited (its player
// dropped, or a rebuilt room's other player has yet to come) is its player's.
void Lobby::Join(ConnectionId from, const JoinMessage& message, int64_t now) {
    Room* room = Named(from, message.code, now);
    if (!room) return;
    if (room->seats[1].hold != Room::OPEN) return Refuse(from, ERR_ROOM_FULL, now);
    Withdraw(room);
    Take(room, 1, from);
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
        Await(room, Other(seat), now);
        Take(room, seat, from);
    } else {
        const Room::Hold hold = room->seats[seat].hold;
        if (hold != Room::HELD && hold != Room::AWAITED) return Missed(from, now);
        // Held: the player noticed the drop before the server did, and the old connection is let go.
        Take(room, seat, from);
        if (hold == Room::AWAITED) {
            Log(*room, "player " + std::to_string(seat + 1) + " back");
            TellPeer(*room, seat, PEER_PRESENT);
        }
    }
    Welcome(from, *room, seat);
    CaughtUp(room);
}

void Lobby::Spectate(ConnectionId from, const WatchMessage& message, int64_t now) {
    if (OutOfWatches(from, now)) return;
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
    MatchLog& log = room->log;
    const size_t held = log.Ticks(client.seat);
    const bool ahead =
        !room->catchingUp && held + message.inputs.size() > log.Ticks(Other(client.seat)) + kMaxTicksAhead;
    // Only the run that starts at the seat's end: one that comes again would
    // go out again to the peer and every spectator.
    if (message.firstTick != held || ahead || message.senderTick > kMaxMatchTicks ||
        log.Add(client.seat, message.firstTick, message.inputs) != RUN_TAKEN)
        return Refuse(from, ERR_OUT_OF_WINDOW, now);
    if (room->catchingUp) room->seats[client.seat].saidTick = message.senderTick;
    Relay(*room, client.seat, bytes);
    CaughtUp(room);
}

Lobby::Room* Lobby::Open(ConnectionId from, const RoomCode& code, uint32_t seed) {
    auto room = std::make_unique<Room>();
    room->serial = ++serials_;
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

// Every WATCH of an address counts, whatever room it names: each one costs
// the server a log to send.
bool Lobby::OutOfWatches(ConnectionId from, int64_t now) {
    const int64_t rate = settings_.limits.watchesPerSecond;
    if (rate <= 0) return false;
    const std::string& address = clients_.at(from).address;
    AddressUse& use = Use(address);
    use.watchDebt = std::max<int64_t>(0, use.watchDebt - (now - use.watchDebtAt) * rate);
    use.watchDebtAt = now;
    if (use.watchDebt + kMessageCost > WatchBucket(rate)) {
        Refuse(from, ERR_TOO_MANY_WATCHES, now);
        return true;
    }
    use.watchDebt += kMessageCost;
    if (!use.refillDue) {
        // Forgotten only once its watches are all back, which takes no longer than this.
        use.refillDue = true;
        watchRefills_.emplace_back(now + WatchRefillMs(rate), address);
    }
    return false;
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
    if (client.seat == kSpectatorSeat) {
        Unplace(from, client, now, "left");
        return End(from, ERR_NONE);
    }
    GiveUp(client.room, client.seat, now);
    End(from, ERR_NONE);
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

bool Lobby::Feed(ConnectionId connection, size_t bytes) {
    const auto found = clients_.find(connection);
    return found != clients_.end() && FeedLog(connection, found->second, bytes);
}

// The next INPUTS messages of the client's backlog, none past `bytes` in all;
// whether any of it is still held.
bool Lobby::FeedLog(ConnectionId connection, Client& client, size_t bytes) {
    Client::Backlog& backlog = client.backlog;
    if (!backlog.held || !client.room) return backlog.held = false;
    const Room& room = *client.room;
    while (backlog.seat < kSeats) {
        const size_t ticks = room.log.Ticks(backlog.seat);
        const size_t end = backlog.seat == client.seat ? std::min(backlog.ownEnd, ticks) : ticks;
        if (backlog.next >= end) {
            // All of the seat's log is out: what it sends from now on goes out live.
            client.follows[backlog.seat] = true;
            ++backlog.seat;
            backlog.next = 0;
            continue;
        }
        const size_t fits = bytes > kInputsHeaderBytes ? bytes - kInputsHeaderBytes : 0;
        if (fits == 0) break;
        const InputsMessage message = room.log.Message(backlog.seat, backlog.next,
                                                       std::min(end, backlog.next + fits),
                                                       static_cast<uint32_t>(ticks));
        Send(connection, message);
        bytes -= kInputsHeaderBytes + message.inputs.size();
        backlog.next += message.inputs.size();
    }
    return backlog.held = backlog.seat < kSeats;
}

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
            Send(connection, MatchedMessage{partner});
            GiveUp(room, 0, now);
            return End(connection, ERR_NONE);
        case PAIR_UNAVAILABLE:
            return Refuse(connection, ERR_QUICK_UNAVAILABLE, now);
    }
}

// Whatever place the connection had, it has no more: a player's seat awaits
// it, a spectator is no longer counted.
void Lobby::Unplace(ConnectionId connection, Client& client, int64_t now, std::string_view why) {
    Room* room = client.room;
    if (!room) return;
    if (client.seat == kSpectatorSeat) {
        client.room = nullptr;
        client.backlog = {};
        std::erase(room->spectators, connection);
        return TellSpectators(*room);
    }
    // A host still waiting for a quick match has no game to come back to.
    if (client.seat == 0 && (room->pairing || room->listed)) return GiveUp(room, client.seat, now);
    Log(*room, "player " + std::to_string(client.seat + 1) + " left (" + std::string(why) + ")");
    Await(room, client.seat, now);
}

void Lobby::End(ConnectionId connection, ErrorReason reason) {
    if (reason != ERR_NONE) Send(connection, ErrorMessage{static_cast<uint8_t>(reason), kProtocolVersion});
    outbox_.Close(connection, reason);
    clients_.erase(connection);
}

void Lobby::Expire(int64_t now) {
    int left = kExpiryBatch;
    while (left > 0 && !deadlines_.empty() && std::get<0>(*deadlines_.begin()) <= now) {
        --left;
        const auto [when, code, serial, seat] = *deadlines_.begin();
        RoomCode key;
        std::copy(code.begin(), code.end(), key.begin());
        Room* room = Find(key);
        // Every deadline is a live awaited seat's (GiveUp takes it off); the check costs nothing.
        if (room && room->serial == serial && room->seats[seat].hold == Room::AWAITED &&
            room->seats[seat].awaitedUntil == when)
            GiveUp(room, seat, now);
        else
            deadlines_.erase(deadlines_.begin());
    }
    while (left > 0 && !joinDeadlines_.empty() && joinDeadlines_.front().first <= now) {
        --left;
        const ConnectionId connection = joinDeadlines_.front().second;
        joinDeadlines_.pop_front();
        const auto found = clients_.find(connection);
        if (found != clients_.end() && !found->second.room) Refuse(connection, ERR_IDLE, now);
    }
    while (left > 0 && !endedUntil_.empty() && std::get<0>(endedUntil_.front()) <= now) {
        --left;
        const auto& [when, code, seed] = endedUntil_.front();
        ended_.erase({code, seed});
        endedUntil_.pop_front();
    }
    while (left > 0 && !guessWindows_.empty() && guessWindows_.front().first <= now) {
        --left;
        const std::string address = std::move(guessWindows_.front().second);
        guessWindows_.pop_front();
        Forget(address, now);
    }
    while (left > 0 && !watchRefills_.empty() && watchRefills_.front().first <= now) {
        --left;
        const std::string address = std::move(watchRefills_.front().second);
        watchRefills_.pop_front();
        const auto use = addresses_.find(address);
        if (use == addresses_.end()) continue;
        use->second.refillDue = false;
        const int64_t rate = settings_.limits.watchesPerSecond;
        const bool back = rate <= 0 || use->second.watchDebt <= (now - use->second.watchDebtAt) * rate;
        if (back) {
            use->second.watchDebt = 0;
            Forget(address, now);
        } else {
            use->second.refillDue = true;
            watchRefills_.emplace_back(now + WatchRefillMs(rate), address);
        }
    }
}

int64_t Lobby::NextDeadline() const {
    int64_t next = -1;
    auto consider = [&next](int64_t when) { next = next < 0 ? when : std::min(next, when); };
    if (!deadlines_.empty()) consider(std::get<0>(*deadlines_.begin()));
    if (!joinDeadlines_.empty()) consider(joinDeadlines_.front().first);
    if (!guessWindows_.empty()) consider(guessWindows_.front().first);
    if (!endedUntil_.empty()) consider(std::get<0>(endedUntil_.front()));
    if (!watchRefills_.empty()) consider(watchRefills_.front().first);
    return next;
}

// The seat is the connection's: an awaited seat's wait ends, a held seat's
// old connection is let go (ERR_REPLACED).
void Lobby::Take(Room* room, int seat, ConnectionId connection) {
    Room::Seat& place = room->seats[seat];
    if (place.hold == Room::HELD) {
        const ConnectionId replaced = place.owner;
        Detach(room, seat);
        End(replaced, ERR_REPLACED);
    } else {
        EndWait(room, seat);
    }
    place.hold = Room::HELD;
    place.owner = connection;
    place.heldHere = true;
    Client& client = clients_.at(connection);
    client.room = room;
    client.seat = seat;
}

// Nobody holds the seat, and it waits for its player to come back in time:
// after a drop (the other player hears it is away), or in a rebuilt room for
// the player who has yet to come.
void Lobby::Await(Room* room, int seat, int64_t now) {
    Room::Seat& place = room->seats[seat];
    Detach(room, seat);
    place.hold = Room::AWAITED;
    place.awaitedUntil = now + settings_.rejoinMs;
    deadlines_.emplace(place.awaitedUntil, std::string(CodeText(room->code)), room->serial, seat);
    if (place.heldHere) TellPeer(*room, seat, PEER_AWAY);
}

// The seat is gone for good, its owner (if any) no longer in the room; the
// room ends once no seat is present or away.
void Lobby::GiveUp(Room* room, int seat, int64_t now) {
    Room::Seat& place = room->seats[seat];
    Detach(room, seat);
    EndWait(room, seat);
    place.hold = Room::GONE;
    if (seat == 0) room->pairing = false;  // a host gone awaits no answer
    Log(*room, "player " + std::to_string(seat + 1) + " gone");
    TellPeer(*room, seat, PEER_GONE);
    if (!room->Alive()) Close(room, now);
}

// An awaited seat's wait is over, its deadline gone with it; the caller says what the seat becomes.
void Lobby::EndWait(Room* room, int seat) {
    Room::Seat& place = room->seats[seat];
    if (place.hold != Room::AWAITED) return;
    deadlines_.erase({place.awaitedUntil, std::string(CodeText(room->code)), room->serial, seat});
    place.awaitedUntil = 0;
}

// The seat's owner, if any, is in the room no more; the caller says what the seat becomes.
void Lobby::Detach(Room* room, int seat) {
    Room::Seat& place = room->seats[seat];
    if (place.owner == 0) return;
    const auto owner = clients_.find(place.owner);
    if (owner != clients_.end()) {
        owner->second.room = nullptr;
        owner->second.backlog = {};
        owner->second.follows = {};
    }
    place.owner = 0;
}

void Lobby::Welcome(ConnectionId connection, const Room& room, int seat) {
    const bool spectator = seat == kSpectatorSeat;
    Send(connection, WelcomeMessage{
                         .code = room.code,
                         .seat = static_cast<uint8_t>(seat),
                         .seed = room.seed,
                         .token = spectator ? 0 : settings_.token(room.code, seat, room.seed),
                         .loggedTicks = {static_cast<uint32_t>(room.log.Ticks(0)),
                                         static_cast<uint32_t>(room.log.Ticks(1))},
                         // A spectator learns of the guest: the host is there when the room is.
                         .peer = static_cast<uint8_t>(room.seats[spectator ? 1 : Other(seat)].Reported()),
                         .spectators = static_cast<uint16_t>(room.spectators.size()),
                     });
    // The whole log follows, seat by seat, as INPUTS messages: a player who
    // comes back rebuilds the game from it as from live inputs, a guest gets
    // what the host sent before it came, and a spectator the match so far.
    // The first of it goes now, the rest as the client reads.
    Client& client = clients_.at(connection);
    client.backlog = {
        .held = true, .seat = 0, .next = 0, .ownEnd = spectator ? 0 : room.log.Ticks(seat)};
    client.follows = {};
    if (FeedLog(connection, client, settings_.firstLogBytes)) outbox_.Pending(connection);
}

// HASH, SNAPSHOT, PING and PONG: to the other player as they come.
void Lobby::ToPeer(const Room& room, int seat, std::span<const uint8_t> bytes) {
    const ConnectionId peer = room.Reachable(Other(seat));
    if (peer) outbox_.Send(peer, bytes);
}

// A seat's live INPUTS, to whoever has all of the seat's log before them:
// the others get them as part of the log they are fed.
void Lobby::Relay(const Room& room, int seat, std::span<const uint8_t> bytes) {
    const ConnectionId peer = room.Reachable(Other(seat));
    if (peer && Follows(peer, seat)) outbox_.Send(peer, bytes);
    for (ConnectionId spectator : room.spectators)
        if (Follows(spectator, seat)) outbox_.Send(spectator, bytes);
}

bool Lobby::Follows(ConnectionId connection, int seat) const {
    const auto found = clients_.find(connection);
    return found != clients_.end() && found->second.follows[seat];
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

// The room ends, and nothing points at it any more: no seat is held (GiveUp
// closes it only then), a wait for a rebuilt room's other player goes with
// it, its spectators are let go, and its code is free again.
void Lobby::Close(Room* room, int64_t now) {
    Log(*room, "ended");
    std::string code(CodeText(room->code));
    if (ended_.emplace(code, room->seed).second) endedUntil_.emplace_back(now + kEndedRoomMemoryMs, code, room->seed);
    Withdraw(room);
    for (int seat = 0; seat < kSeats; ++seat) {
        Room::Seat& place = room->seats[seat];
        const ConnectionId owner = place.owner;
        Detach(room, seat);
        if (owner) End(owner, ERR_NONE);
        EndWait(room, seat);
        place.hold = Room::GONE;
    }
    const std::vector<ConnectionId> spectators = std::move(room->spectators);
    room->spectators.clear();
    for (ConnectionId spectator : spectators) {
        if (const auto found = clients_.find(spectator); found != clients_.end())
            found->second.room = nullptr;
        End(spectator, ERR_NONE);
    }
    const std::string opener = room->opener;
    --Use(opener).rooms;
    rooms_.erase(code);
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
    const MatchLog& log = room->log;
    for (int seat = 0; seat < kSeats; ++seat) {
        const Room::Seat& place = room->seats[seat];
        const bool whole = place.saidTick >= 0 && log.Ticks(seat) >= static_cast<size_t>(place.saidTick);
        if (place.hold != Room::HELD || !whole) return;
    }
    const size_t both = log.BothTicks();
    if (std::max(log.Ticks(0), log.Ticks(1)) - both > kMaxTicksAhead) return;
    room->catchingUp = false;
    Log(*room, "caught up at tick " + std::to_string(both));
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

const Lobby::Room* Lobby::Find(const RoomCode& code) const {
    const auto found = rooms_.find(CodeText(code));
    return found == rooms_.end() ? nullptr : found->second.get();
}

Lobby::AddressUse& Lobby::Use(const std::string& address) { return addresses_[address]; }

// An address nothing counts against any more is forgotten.
void Lobby::Forget(const std::string& address, int64_t now) {
    const auto use = addresses_.find(address);
    if (use == addresses_.end() || use->second.rooms > 0 || use->second.guessesUntil > now ||
        use->second.refillDue)
        return;
    addresses_.erase(use);
}

std::optional<Lobby::Place> Lobby::PlaceOf(ConnectionId connection) const {
    const auto found = clients_.find(connection);
    if (found == clients_.end() || !found->second.room) return std::nullopt;
    const Room& room = *found->second.room;
    return Place{room.code, room.seed, found->second.seat};
}

std::string Lobby::Violations() const {
    std::string wrong;
    auto say = [&wrong](const std::string& what) { wrong += what + "\n"; };
    auto connectionText = [](ConnectionId connection) { return "connection " + std::to_string(connection); };
    auto roomText = [](const Room& room) {
        return "room " + std::string(CodeText(room.code)) + " #" + std::to_string(room.serial);
    };
    auto seatText = [&roomText](const Room& room, int seat) {
        return roomText(room) + " seat " + std::to_string(seat);
    };
    std::unordered_set<const Room*> live;
    std::unordered_map<ConnectionId, const Room*> placed;  // the room that names each connection
    std::unordered_map<std::string_view, int> opened;
    size_t awaited = 0;
    auto name = [&](ConnectionId connection, const Room& room) {
        const auto [at, first] = placed.emplace(connection, &room);
        if (!first)
            say(connectionText(connection) + " is named by " + roomText(*at->second) + " and " +
                roomText(room));
    };
    for (const auto& [key, held] : rooms_) {
        const Room& room = *held;
        live.insert(&room);
        if (key != CodeText(room.code)) say(roomText(room) + " is filed under " + std::string(key));
        if (!room.Alive()) say(roomText(room) + " is open with no seat present or away");
        if (room.pairing && room.seats[0].hold != Room::HELD)
            say(roomText(room) + " pairs a host it does not hold");
        ++opened[room.opener];
        for (int seat = 0; seat < kSeats; ++seat) {
            const Room::Seat& place = room.seats[seat];
            if ((place.owner != 0) != (place.hold == Room::HELD))
                say(seatText(room, seat) + ": an owner (" + std::to_string(place.owner) +
                    ") iff held, but its state is " + std::to_string(place.hold));
            if (place.hold == Room::AWAITED) {
                ++awaited;
                if (!deadlines_.contains(
                        {place.awaitedUntil, std::string(CodeText(room.code)), room.serial, seat}))
                    say(seatText(room, seat) + " is awaited with no deadline");
            }
            if (place.hold == Room::OPEN && place.heldHere)
                say(seatText(room, seat) + " is open but was held");
            if (place.owner == 0) continue;
            name(place.owner, room);
            const auto owner = clients_.find(place.owner);
            if (owner == clients_.end())
                say(seatText(room, seat) + " is held by " + connectionText(place.owner) +
                    ", which the lobby let go");
            else if (owner->second.room != &room || owner->second.seat != seat)
                say(seatText(room, seat) + " is held by " + connectionText(place.owner) +
                    ", which is elsewhere");
        }
        for (ConnectionId spectator : room.spectators) {
            name(spectator, room);
            const auto client = clients_.find(spectator);
            if (client == clients_.end())
                say(roomText(room) + " has " + connectionText(spectator) +
                    " watching, which the lobby let go");
            else if (client->second.room != &room || client->second.seat != kSpectatorSeat)
                say(roomText(room) + " has " + connectionText(spectator) + " watching, which is elsewhere");
        }
    }
    for (const auto& deadline : deadlines_) {
        const int64_t when = std::get<0>(deadline);
        const std::string& code = std::get<1>(deadline);
        const uint64_t serial = std::get<2>(deadline);
        const int seat = std::get<3>(deadline);
        RoomCode key;
        std::copy(code.begin(), code.end(), key.begin());
        const Room* room = Find(key);
        auto text = [&] {
            return "a deadline at " + std::to_string(when) + " for room " + code + " #" +
                   std::to_string(serial) + " seat " + std::to_string(seat);
        };
        if (!room || room->serial != serial)
            say(text() + " of a room that is gone");
        else if (seat < 0 || seat >= kSeats || room->seats[seat].hold != Room::AWAITED ||
                 room->seats[seat].awaitedUntil != when)
            say(text() + " of a seat not awaited then");
    }
    if (awaited != deadlines_.size())
        say(std::to_string(deadlines_.size()) + " deadlines for " + std::to_string(awaited) +
            " awaited seats");
    for (const auto& [connection, client] : clients_) {
        if (client.backlog.held && !client.room)
            say(connectionText(connection) + " is fed the log of no room");
        if (!client.room) continue;
        if (!live.contains(client.room)) {
            say(connectionText(connection) + " points at a room that is gone");
            continue;
        }
        const Room& room = *client.room;
        const bool named =
            client.seat == kSpectatorSeat
                ? std::find(room.spectators.begin(), room.spectators.end(), connection) !=
                      room.spectators.end()
                : client.seat >= 0 && client.seat < kSeats && room.seats[client.seat].owner == connection;
        if (!named)
            say(connectionText(connection) + " is in " + seatText(room, client.seat) +
                ", which does not name it");
    }
    for (const auto& [address, use] : addresses_) {
        const auto count = opened.find(address);
        if (use.rooms != (count == opened.end() ? 0 : count->second))
            say("address " + address + " counts " + std::to_string(use.rooms) + " rooms open");
    }
    for (const auto& [address, count] : opened)
        if (!addresses_.contains(std::string(address)))
            say("address " + std::string(address) + " has rooms open but is forgotten");
    if (ended_.size() > endedUntil_.size()) say("a room that ended here is remembered for ever");
    return wrong;
}
