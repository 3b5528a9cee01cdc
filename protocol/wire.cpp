#include "protocol/wire.h"

#include <concepts>

#include "protocol/bytes.h"
#include "protocol/room_code.h"

namespace {

// HOST and QUICK name the room to open, or none; JOIN and WATCH name a room
// that exists. All four are a connection's first message: a version and a code.
template <typename Record>
concept OpensRoom = std::same_as<Record, HostMessage> || std::same_as<Record, QuickMessage>;
template <typename Record>
concept EntersRoom = std::same_as<Record, JoinMessage> || std::same_as<Record, WatchMessage>;

template <typename Record>
    requires OpensRoom<Record> || EntersRoom<Record>
void Write(ByteWriter& out, const Record& m) {
    out.U16(kProtocolVersion);
    out.Code(m.code);
}
void Write(ByteWriter& out, const RejoinMessage& m) {
    out.U16(kProtocolVersion);
    out.Code(m.code);
    out.U8(m.seat);
    out.U64(m.token);
    out.U32(m.seed);
}
void Write(ByteWriter&, const LeaveMessage&) {}
void Write(ByteWriter& out, const InputsMessage& m) {
    out.U8(m.seat);
    out.U32(m.senderTick);
    out.U32(m.firstTick);
    out.U8(static_cast<uint8_t>(m.inputs.size()));
    for (TickInput input : m.inputs)
        out.U8(PackInput(input));
}
void Write(ByteWriter& out, const HashMessage& m) {
    out.U8(m.seat);
    out.U32(m.tick);
    out.U64(m.hash);
}
void Write(ByteWriter& out, const SnapshotMessage& m) {
    out.U32(m.tick);
    out.U16(static_cast<uint16_t>(m.state.size()));
    out.Bytes(m.state);
}
// PING and PONG share their layout.
template <typename Record>
concept PingOrPong = std::same_as<Record, PingMessage> || std::same_as<Record, PongMessage>;

template <PingOrPong Record>
void Write(ByteWriter& out, const Record& m) {
    out.U8(m.target);
    out.U32(m.stamp);
}
void Write(ByteWriter& out, const WelcomeMessage& m) {
    out.Code(m.code);
    out.U8(m.seat);
    out.U32(m.seed);
    out.U64(m.token);
    for (uint32_t ticks : m.loggedTicks)
        out.U32(ticks);
    out.U8(m.peer);
    out.U16(m.spectators);
}
void Write(ByteWriter& out, const PeerMessage& m) {
    out.U8(m.state);
    out.U16(m.secondsToReturn);
}
void Write(ByteWriter& out, const SpectatorsMessage& m) { out.U16(m.count); }
void Write(ByteWriter& out, const ErrorMessage& m) {
    out.U8(m.reason);
    out.U16(m.version);
}
void Write(ByteWriter& out, const MatchedMessage& m) { out.Code(m.code); }

// Each Read fills the record and says whether its values are in range.
template <OpensRoom Record>
bool Read(ByteReader& in, Record* m) {
    m->code = in.Code();
    return m->code == kNoRoomCode || IsRoomCode(m->code);
}
template <EntersRoom Record>
bool Read(ByteReader& in, Record* m) {
    m->code = in.Code();
    return IsRoomCode(m->code);
}
bool Read(ByteReader& in, RejoinMessage* m) {
    m->code = in.Code();
    m->seat = in.U8();
    m->token = in.U64();
    m->seed = in.U32();
    return IsRoomCode(m->code) && m->seat < kSeats;
}
bool Read(ByteReader&, LeaveMessage*) { return true; }
bool Read(ByteReader& in, InputsMessage* m) {
    m->seat = in.U8();
    m->senderTick = in.U32();
    m->firstTick = in.U32();
    const uint8_t count = in.U8();
    if (count == 0 || in.Left() != count) return false;
    m->inputs.resize(count);
    for (TickInput& input : m->inputs) {
        const uint8_t packed = in.U8();
        if (!IsInputByte(packed)) return false;
        input = UnpackInput(packed);
    }
    return m->seat < kSeats;
}
bool Read(ByteReader& in, HashMessage* m) {
    m->seat = in.U8();
    m->tick = in.U32();
    m->hash = in.U64();
    return m->seat < kSeats;
}
bool Read(ByteReader& in, SnapshotMessage* m) {
    m->tick = in.U32();
    const uint16_t length = in.U16();
    if (in.Left() != length) return false;
    m->state.resize(length);
    for (uint8_t& byte : m->state)
        byte = in.U8();
    return true;
}
template <PingOrPong Record>
bool Read(ByteReader& in, Record* m) {
    m->target = in.U8();
    m->stamp = in.U32();
    return m->target <= PING_PEER;
}
bool Read(ByteReader& in, WelcomeMessage* m) {
    m->code = in.Code();
    m->seat = in.U8();
    m->seed = in.U32();
    m->token = in.U64();
    for (uint32_t& ticks : m->loggedTicks)
        ticks = in.U32();
    m->peer = in.U8();
    m->spectators = in.U16();
    return IsRoomCode(m->code) && m->seat <= kSpectatorSeat && m->peer <= PEER_GONE;
}
bool Read(ByteReader& in, PeerMessage* m) {
    m->state = in.U8();
    m->secondsToReturn = in.U16();
    return m->state <= PEER_GONE;
}
bool Read(ByteReader& in, SpectatorsMessage* m) {
    m->count = in.U16();
    return true;
}
bool Read(ByteReader& in, ErrorMessage* m) {
    m->reason = in.U8();
    m->version = in.U16();
    return true;
}
bool Read(ByteReader& in, MatchedMessage* m) {
    m->code = in.Code();
    return IsRoomCode(m->code);
}

template <typename Record>
ErrorReason ReadAs(ByteReader& in, Message* message) {
    const bool valid = Read(in, &message->emplace<Record>());
    return valid && in.Exact() ? ERR_NONE : ERR_MALFORMED;
}

// A first message: its version decides how the rest reads.
template <typename Record>
ErrorReason ReadVersioned(ByteReader& in, Message* message) {
    const uint16_t version = in.U16();
    if (in.Short()) return ERR_MALFORMED;
    if (version != kProtocolVersion) return ERR_BAD_VERSION;
    return ReadAs<Record>(in, message);
}

static_assert(std::variant_size_v<Message> == MSG_MATCHED - MSG_HOST + 1, "a type for every record");

}  // namespace

const char* ErrorText(int reason) {
    static const char* const texts[ERR_REASON_COUNT] = {
        "no error",
        "another version of the game",
        "unknown message type",
        "malformed message",
        "message too large",
        "message not expected now",
        "unknown or expired room code",
        "room full",
        "room code taken",
        "not this connection's seat",
        "tick outside the allowed window",
        "seat taken over by a new connection",
        "too many messages a second",
        "too many rooms from one address",
        "too many spectators in the room",
        "too many unknown room codes tried; wait a minute",
        "no room joined in time",
        "quick match unavailable",
        "room code not the one the connection was opened for",
        "too many rooms watched from one address; wait a moment",
    };
    return reason >= 0 && reason < ERR_REASON_COUNT ? texts[reason] : "unknown error";
}

void Encode(const Message& message, std::vector<uint8_t>* out) {
    ByteWriter writer(out);
    writer.U8(static_cast<uint8_t>(TypeOf(message)));
    std::visit([&writer](const auto& record) { Write(writer, record); }, message);
}

std::vector<uint8_t> Encode(const Message& message) {
    std::vector<uint8_t> bytes;
    Encode(message, &bytes);
    return bytes;
}

ErrorReason Decode(std::span<const uint8_t> bytes, Message* message) {
    if (bytes.size() > kMaxMessageBytes) return ERR_TOO_LARGE;
    ByteReader in(bytes);
    switch (in.U8()) {
        case MSG_HOST: return ReadVersioned<HostMessage>(in, message);
        case MSG_JOIN: return ReadVersioned<JoinMessage>(in, message);
        case MSG_REJOIN: return ReadVersioned<RejoinMessage>(in, message);
        case MSG_LEAVE: return ReadAs<LeaveMessage>(in, message);
        case MSG_INPUTS: return ReadAs<InputsMessage>(in, message);
        case MSG_HASH: return ReadAs<HashMessage>(in, message);
        case MSG_SNAPSHOT: return ReadAs<SnapshotMessage>(in, message);
        case MSG_PING: return ReadAs<PingMessage>(in, message);
        case MSG_PONG: return ReadAs<PongMessage>(in, message);
        case MSG_WELCOME: return ReadAs<WelcomeMessage>(in, message);
        case MSG_PEER: return ReadAs<PeerMessage>(in, message);
        case MSG_SPECTATORS: return ReadAs<SpectatorsMessage>(in, message);
        case MSG_ERROR: return ReadAs<ErrorMessage>(in, message);
        case MSG_WATCH: return ReadVersioned<WatchMessage>(in, message);
        case MSG_QUICK: return ReadVersioned<QuickMessage>(in, message);
        case MSG_MATCHED: return ReadAs<MatchedMessage>(in, message);
        default: return ERR_UNKNOWN_TYPE;
    }
}
