// The rooms of one server and what their players' and spectators' messages do
// to them. Knows nothing of sockets: the transport hands it whole messages and
// carries out what it sends through an Outbox, so every rule here holds
// whatever carries the bytes. Rooms share nothing but this index.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "protocol/messages.h"

using ConnectionId = uint64_t;

class Outbox {
public:
    virtual ~Outbox() = default;
    virtual void Send(ConnectionId to, std::span<const uint8_t> message) = 0;
    // Ends the connection once what was sent to it is out; ERR_NONE for a normal end.
    virtual void Close(ConnectionId connection, ErrorReason reason) = 0;
    // The lobby holds more for the connection than it sent (a catch-up log,
    // which goes out as the client reads): call Lobby::Feed whenever the
    // connection can take more, until Feed says nothing is held.
    virtual void Pending(ConnectionId connection) = 0;
};

// Pairs quick matches through a waiting list that every server shares. Its
// answers come later, through Lobby::Paired.
class Matchmaker {
public:
    virtual ~Matchmaker() = default;
    // The connection waits in room `code` unless someone else already waits.
    virtual void Pair(ConnectionId connection, const RoomCode& code) = 0;
    // The room waits no more: a guest came, or it ended.
    virtual void Withdraw(const RoomCode& code) = 0;
};

enum PairAnswer {
    PAIR_WAIT,         // on the list: the room is the player's to wait in
    PAIR_MATCHED,      // someone was waiting in the partner's room
    PAIR_UNAVAILABLE   // the list cannot be reached
};

// What one client, or one address, may do. Addresses are the clients' own,
// or behind a proxy the ones it vouches for.
struct LobbyLimits {
    // A connection's messages a second on average; a burst of ten seconds'
    // worth passes, such as a long match's log sent again after a failover.
    int messagesPerSecond = 200;
    int roomsPerAddress = 20;     // rooms opened from an address and still open
    int spectatorsPerRoom = 32;
    int guessesPerMinute = 20;    // unknown codes an address names (JOIN, WATCH, REJOIN)
    // WATCHes an address sends a second on average; ten (or a second's worth,
    // if more) pass at once. 0: no limit.
    int watchesPerSecond = 2;
    int64_t joinMs = 20000;       // a connection's time to send its first message
};

struct LobbySettings {
    int64_t rejoinMs;                            // how long a seat waits for its player to come back
    std::function<uint64_t()> random;            // codes and seeds: must be unpredictable
    // A seat's token, keyed by a secret: every server that shares the secret
    // knows the tokens of a room it never held, and can rebuild it.
    std::function<uint64_t(const RoomCode& code, int seat, uint32_t seed)> token;
    std::function<void(std::string_view)> log;   // one line a room event
    LobbyLimits limits;
    // Of the log after a WELCOME, what goes out at once (so that a short log
    // arrives in the same turn); the rest goes as the client reads (Feed).
    size_t firstLogBytes = 32 * 1024;
};

class Lobby {
public:
    Lobby(Outbox& outbox, LobbySettings settings);
    ~Lobby();

    // Quick matches go through it; without one QUICK is unavailable.
    void SetMatchmaker(Matchmaker* matchmaker) { matchmaker_ = matchmaker; }

    // Times are milliseconds of a clock that never goes back. `pathCode` is
    // the room the connection's path names (/play/CODE), or kNoRoomCode: the
    // proxy in front routes by it, so a message naming another room is refused.
    void Connected(ConnectionId connection, std::string_view address, const RoomCode& pathCode, int64_t now);
    void Receive(ConnectionId from, std::span<const uint8_t> message, int64_t now);
    // What came in is no message (too large, text): the sender is told why and let go.
    void Refuse(ConnectionId from, ErrorReason reason, int64_t now);
    void Disconnected(ConnectionId connection, int64_t now);
    // Sends up to about `bytes` more of what the lobby holds for the
    // connection; whether anything is still held.
    bool Feed(ConnectionId connection, size_t bytes);
    // The matchmaker's answer to a QUICK; `partner` is the room to join when matched.
    void Paired(ConnectionId connection, PairAnswer answer, const RoomCode& partner, int64_t now);
    // Seats whose player did not come back in time are given up, connections
    // that joined nothing in time let go: a bounded batch a call, so that the
    // transport serves its other connections between batches.
    void Expire(int64_t now);
    // When Expire next has something to do, or -1: a time already past while
    // a batch is left over.
    int64_t NextDeadline() const;
    size_t RoomCount() const { return rooms_.size(); }

    // Where the lobby has the connection (a seat or kSpectatorSeat), if anywhere.
    struct Place {
        RoomCode code;
        uint32_t seed;
        int seat;
        bool operator==(const Place&) const = default;
    };
    std::optional<Place> PlaceOf(ConnectionId connection) const;
    // For the tests: what is wrong with the lobby's own records, one line each
    // (no seat with two owners, an owner iff the seat is held, every client's
    // room live and naming it, every deadline a live awaited seat's...); empty
    // when nothing is.
    std::string Violations() const;

private:
    struct Room;
    struct Client;
    struct AddressUse;

    void Dispatch(ConnectionId from, Client& client, const Message& message, std::span<const uint8_t> bytes,
                  int64_t now);
    void Play(ConnectionId from, const Client& client, const Message& message, std::span<const uint8_t> bytes,
              int64_t now);
    void Watch(ConnectionId from, const Message& message, int64_t now);
    void Host(ConnectionId from, const RoomCode& wanted, bool quick, int64_t now);
    void Join(ConnectionId from, const JoinMessage& message, int64_t now);
    void Rejoin(ConnectionId from, const RejoinMessage& message, int64_t now);
    void Spectate(ConnectionId from, const WatchMessage& message, int64_t now);
    void Inputs(const Client& client, const InputsMessage& message, std::span<const uint8_t> bytes,
                ConnectionId from, int64_t now);
    Room* Open(ConnectionId from, const RoomCode& code, uint32_t seed);
    Room* Named(ConnectionId from, const RoomCode& code, int64_t now);
    bool OutOfGuesses(ConnectionId from, int64_t now);
    bool OutOfWatches(ConnectionId from, int64_t now);
    void Missed(ConnectionId from, int64_t now);
    bool MayOpen(ConnectionId from, int64_t now);
    void Leave(ConnectionId from, Client& client, int64_t now);
    void Unplace(ConnectionId connection, Client& client, int64_t now, std::string_view why);
    void End(ConnectionId connection, ErrorReason reason);
    // A seat's only transitions: taken by a connection, awaited, given up.
    void Take(Room* room, int seat, ConnectionId connection);
    void Await(Room* room, int seat, int64_t now);
    void GiveUp(Room* room, int seat, int64_t now);
    void EndWait(Room* room, int seat);
    void Detach(Room* room, int seat);
    void Welcome(ConnectionId connection, const Room& room, int seat);
    bool FeedLog(ConnectionId connection, Client& client, size_t bytes);
    void ToPeer(const Room& room, int seat, std::span<const uint8_t> bytes);
    void Relay(const Room& room, int seat, std::span<const uint8_t> bytes);
    bool Follows(ConnectionId connection, int seat) const;
    void TellPeer(const Room& room, int seat, PeerState state);
    void TellSpectators(const Room& room);
    void Close(Room* room, int64_t now);
    void Withdraw(Room* room);
    void CaughtUp(Room* room);
    void Send(ConnectionId to, const Message& message);
    void Log(const Room& room, std::string_view event);
    Room* Find(const RoomCode& code);
    const Room* Find(const RoomCode& code) const;
    AddressUse& Use(const std::string& address);
    void Forget(const std::string& address, int64_t now);

    Outbox& outbox_;
    LobbySettings settings_;
    Matchmaker* matchmaker_ = nullptr;
    std::unordered_map<std::string_view, std::unique_ptr<Room>> rooms_;  // keyed by the room's own code
    std::unordered_map<ConnectionId, Client> clients_;                   // until the lobby lets them go
    std::unordered_map<std::string, AddressUse> addresses_;
    uint64_t serials_ = 0;  // the last room's: a room's deadlines name it, and no later room of its code
    // When an awaited seat is given up: when, room code, room serial, seat.
    std::set<std::tuple<int64_t, std::string, uint64_t, int>> deadlines_;
    std::deque<std::pair<int64_t, ConnectionId>> joinDeadlines_;         // in the order they fall
    std::deque<std::pair<int64_t, std::string>> guessWindows_;           // when an address's minute ends
    std::deque<std::pair<int64_t, std::string>> watchRefills_;           // when an address's watches are back
    // Rooms that ended here, by code and seed, and when each is forgotten: a
    // late REJOIN to one is refused rather than taken for a failover.
    std::set<std::pair<std::string, uint32_t>> ended_;
    std::deque<std::tuple<int64_t, std::string, uint32_t>> endedUntil_;  // in the order they fall
};
