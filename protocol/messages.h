// The messages between rolvo-server and the players' programs, as records.
// Pure C++ with no sockets: the server and every client (native or in the
// page) share it, so both sides read the bytes the same way. protocol.md
// describes the wire form; wire.h turns records into bytes and back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "protocol/tick_input.h"

// Bumped whenever a message changes. A connection's first message (HOST, JOIN,
// REJOIN, WATCH, QUICK) starts with it, and a side of another version is
// answered with ERROR, whose form never changes. Messages and error reasons
// added after the last type keep a version: older sides never send them.
constexpr uint16_t kProtocolVersion = 1;

constexpr int kSeats = 2;  // seat 0 is the host (player 1), seat 1 the guest (player 2)
// WELCOME's seat for a spectator, who plays no seat.
constexpr uint8_t kSpectatorSeat = kSeats;

// Limits of what a message may hold. The largest message is a snapshot.
constexpr size_t kMaxMessageBytes = 8192;
constexpr size_t kSnapshotHeaderBytes = 7;
constexpr size_t kMaxSnapshotBytes = kMaxMessageBytes - kSnapshotHeaderBytes;
constexpr size_t kMaxInputsPerMessage = 255;
constexpr size_t kInputsHeaderBytes = 11;  // before the input bytes

// How far a seat's inputs may run past the other seat's: past the prediction
// window a client waits, so a legitimate one stays far below this.
constexpr uint32_t kMaxTicksAhead = 128;
// The longest match a room logs: four hours of 16 ms ticks.
constexpr uint32_t kMaxMatchTicks = 900000;

enum MessageType {
    MSG_HOST = 1,
    MSG_JOIN,
    MSG_REJOIN,
    MSG_LEAVE,
    MSG_INPUTS,
    MSG_HASH,
    MSG_SNAPSHOT,
    MSG_PING,
    MSG_PONG,
    MSG_WELCOME,
    MSG_PEER,
    MSG_SPECTATORS,
    MSG_ERROR,
    MSG_WATCH,
    MSG_QUICK,
    MSG_MATCHED
};

// An input byte is one tick's TickInput, as the rollback session plays it: the
// command (a Direction) in the low three bits, its InputFlags above.
constexpr int kCommandBits = 3;

enum PingTarget { PING_SERVER, PING_PEER };

enum PeerState {
    PEER_ABSENT,   // the guest has not come yet
    PEER_PRESENT,  // connected
    PEER_AWAY,     // connection lost; the seat is kept for a while
    PEER_GONE      // left for good
};

// How long a server keeps the seat of a player whose connection dropped,
// unless it was started with another time.
constexpr int kSeatKeptSeconds = 60;

enum ErrorReason {
    ERR_NONE,
    ERR_BAD_VERSION,
    ERR_UNKNOWN_TYPE,
    ERR_MALFORMED,
    ERR_TOO_LARGE,
    ERR_UNEXPECTED,
    ERR_UNKNOWN_ROOM,
    ERR_ROOM_FULL,
    ERR_CODE_TAKEN,
    ERR_WRONG_SEAT,
    ERR_OUT_OF_WINDOW,
    ERR_REPLACED,
    ERR_TOO_MANY_MESSAGES,
    ERR_TOO_MANY_ROOMS,
    ERR_TOO_MANY_SPECTATORS,
    ERR_TOO_MANY_GUESSES,
    ERR_IDLE,
    ERR_QUICK_UNAVAILABLE,
    ERR_WRONG_ROOM,
    ERR_TOO_MANY_WATCHES,
    ERR_REASON_COUNT
};

// A short English text for a reason, for logs, close frames and the player.
const char* ErrorText(int reason);

// Six letters of kRoomCodeAlphabet (room_code.h); all zero bytes for none.
using RoomCode = std::array<char, 6>;

// Client to server.
struct HostMessage {
    RoomCode code;  // none: the server picks one; behind a proxy that routes by code, the client does
    bool operator==(const HostMessage&) const = default;
};
struct JoinMessage {
    RoomCode code;
    bool operator==(const JoinMessage&) const = default;
};
struct RejoinMessage {
    RoomCode code;
    uint8_t seat;
    uint64_t token;  // from the seat's WELCOME
    uint32_t seed;   // the match's, as a check, and for a server that has to rebuild the room
    bool operator==(const RejoinMessage&) const = default;
};
struct LeaveMessage {
    bool operator==(const LeaveMessage&) const = default;
};

// Both ways: a seat's inputs for consecutive ticks, which the server logs and
// passes to the other side, and the sender's current tick for time sync.
struct InputsMessage {
    uint8_t seat;
    uint32_t senderTick;
    uint32_t firstTick;
    std::vector<TickInput> inputs;  // 1 to kMaxInputsPerMessage
    bool operator==(const InputsMessage&) const = default;
};
// The state hash of a confirmed tick, passed to the other side.
struct HashMessage {
    uint8_t seat;
    uint32_t tick;
    uint64_t hash;
    bool operator==(const HashMessage&) const = default;
};
// The host's state at a confirmed tick, for the guest to repair a desync.
struct SnapshotMessage {
    uint32_t tick;
    std::vector<uint8_t> state;  // up to kMaxSnapshotBytes
    bool operator==(const SnapshotMessage&) const = default;
};
struct PingMessage {
    uint8_t target;  // a PingTarget
    uint32_t stamp;  // returned unchanged in the PONG
    bool operator==(const PingMessage&) const = default;
};
struct PongMessage {
    uint8_t target;
    uint32_t stamp;
    bool operator==(const PongMessage&) const = default;
};

// Follows a room without playing: its log, then both seats' inputs live.
struct WatchMessage {
    RoomCode code;
    bool operator==(const WatchMessage&) const = default;
};
// Pairs the player with anyone waiting, on any server: the answer is a WELCOME
// to a room of one's own to wait in, or MATCHED with the room to join.
struct QuickMessage {
    RoomCode code;  // the room to wait in, as for HOST
    bool operator==(const QuickMessage&) const = default;
};

// Server to client.
struct WelcomeMessage {
    RoomCode code;
    uint8_t seat;  // or kSpectatorSeat
    uint32_t seed;
    uint64_t token;
    std::array<uint32_t, kSeats> loggedTicks;  // the log's INPUTS follow: seat 0's, then seat 1's
    uint8_t peer;                              // a PeerState
    uint16_t spectators;
    bool operator==(const WelcomeMessage&) const = default;
};
struct PeerMessage {
    uint8_t state;             // a PeerState
    uint16_t secondsToReturn;  // while PEER_AWAY
    bool operator==(const PeerMessage&) const = default;
};
struct SpectatorsMessage {
    uint16_t count;
    bool operator==(const SpectatorsMessage&) const = default;
};
struct ErrorMessage {
    uint8_t reason;    // an ErrorReason; newer servers may send reasons this list lacks
    uint16_t version;  // the server's kProtocolVersion
    bool operator==(const ErrorMessage&) const = default;
};
// The answer to QUICK when someone was waiting: join this room. The
// connection ends after it; behind a proxy the room is reached at /play/CODE.
struct MatchedMessage {
    RoomCode code;
    bool operator==(const MatchedMessage&) const = default;
};

using Message = std::variant<HostMessage, JoinMessage, RejoinMessage, LeaveMessage, InputsMessage, HashMessage,
                             SnapshotMessage, PingMessage, PongMessage, WelcomeMessage, PeerMessage,
                             SpectatorsMessage, ErrorMessage, WatchMessage, QuickMessage, MatchedMessage>;

// A message's type is its place in Message, counted from MSG_HOST.
inline int TypeOf(const Message& message) { return MSG_HOST + static_cast<int>(message.index()); }
