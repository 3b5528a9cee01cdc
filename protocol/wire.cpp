#include "protocol/wire.h"

#include <concepts>

#include "protocol/room_code.h"

namespace {

// Little-endian integers of fixed widths, whatever the machine.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>* out) : out_(out) {}

    void Unsigned(uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out_->push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void U8(uint8_t value) { Unsigned(value, 1); }
    void U16(uint16_t value) { Unsigned(value, 2); }
    void U32(uint32_t value) { Unsigned(value, 4); }
    void U64(uint64_t value) { Unsigned(value, 8); }
    void Code(const RoomCode& code) { out_->insert(out_->end(), code.begin(), code.end()); }
    void Bytes(std::span<const uint8_t> bytes) { out_->insert(out_->end(), bytes.begin(), bytes.end()); }

private:
    std::vector<uint8_t>* out_;
};

// Reading past the end yields zeros and marks the message as short.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint64_t Unsigned(int bytes) {
        if (bytes_.size() - at_ < static_cast<size_t>(bytes)) {
            short_ = true;
            at_ = bytes_.size();
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= uint64_t{bytes_[at_++]} << (8 * i);
        return value;
    }
    uint8_t U8() { return static_cast<uint8_t>(Unsigned(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Unsigned(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Unsigned(4)); }
    uint64_t U64() { return Unsigned(8); }
    RoomCode Code() {
        RoomCode code{};
        for (char& letter : code)
            letter = static_cast<char>(U8());
        return code;
    }
    size_t Left() const { return bytes_.size() - at_; }
    bool Short() const { return short_; }
    // Everything read, nothing left over.
    bool Exact() const { return !short_ && at_ == bytes_.size(); }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    bool short_ = false;
};

uint8_t Pack(TickInput input) { return static_cast<uint8_t>(input.command | input.flags << kCommandBits); }

TickInput Unpack(uint8_t packed) {
    return {static_cast<uint8_t>(packed & ((1 << kCommandBits) - 1)), static_cast<uint8_t>(packed >> kCommandBits)};
}

void Write(Writer& out, const HostMessage& m) {
    out.U16(kProtocolVersion);
    out.Code(m.code);
}
void Write(Writer& out, const JoinMessage& m) {
    out.U16(kProtocolVersion);
    out.Code(m.code);
}
void Write(Writer& out, const RejoinMessage& m) {
    out.U16(kProtocolVersion);
    out.Code(m.code);
    out.U8(m.seat);
    out.U64(m.token);
    out.U32(m.seed);
}
void Write(Writer&, const LeaveMessage&) {}
void Write(Writer& out, const InputsMessage& m) {
    out.U8(m.seat);
    out.U32(m.senderTick);
    out.U32(m.firstTick);
    out.U8(static_cast<uint8_t>(m.inputs.size()));
    for (TickInput input : m.inputs)
        out.U8(Pack(input));
}
void Write(Writer& out, const HashMessage& m) {
    out.U8(m.seat);
    out.U32(m.tick);
    out.U64(m.hash);
}
void Write(Writer& out, const SnapshotMessage& m) {
    out.U32(m.tick);
    out.U16(static_cast<uint16_t>(m.state.size()));
    out.Bytes(m.state);
}
// PING and PONG share their layout.
template <typename Record>
concept PingOrPong = std::same_as<Record, PingMessage> || std::same_as<Record, PongMessage>;

template <PingOrPong Record>
void Write(Writer& out, const Record& m) {
    out.U8(m.target);
    out.U32(m.stamp);
}
void Write(Writer& out, const WelcomeMessage& m) {
    out.Code(m.code);
    out.U8(m.seat);
    out.U32(m.seed);
    out.U64(m.token);
    for (uint32_t ticks : m.loggedTicks)
        out.U32(ticks);
    out.U8(m.peer);
    out.U16(m.spectators);
}
void Write(Writer& out, const PeerMessage& m) {
    out.U8(m.state);
    out.U16(m.secondsToReturn);
}
void Write(Writer& out, const SpectatorsMessage& m) { out.U16(m.count); }
void Write(Writer& out, const ErrorMessage& m) {
    out.U8(m.reason);
    out.U16(m.version);
}

// Each Read fills the record and says whether its values are in range.
bool Read(Reader& in, HostMessage* m) {
    m->code = in.Code();
    return m->code == kNoRoomCode || IsRoomCode(m->code);
}
bool Read(Reader& in, JoinMessage* m) {
    m->code = in.Code();
    return IsRoomCode(m->code);
}
bool Read(Reader& in, RejoinMessage* m) {
    m->code = in.Code();
    m->seat = in.U8();
    m->token = in.U64();
    m->seed = in.U32();
    return IsRoomCode(m->code) && m->seat < kSeats;
}
bool Read(Reader&, LeaveMessage*) { return true; }
bool Read(Reader& in, InputsMessage* m) {
    m->seat = in.U8();
    m->senderTick = in.U32();
    m->firstTick = in.U32();
    const uint8_t count = in.U8();
    if (count == 0 || in.Left() != count) return false;
    m->inputs.resize(count);
    for (TickInput& input : m->inputs) {
        const uint8_t packed = in.U8();
        input = Unpack(packed);
        if (!IsValid(input)) return false;
    }
    return m->seat < kSeats;
}
bool Read(Reader& in, HashMessage* m) {
    m->seat = in.U8();
    m->tick = in.U32();
    m->hash = in.U64();
    return m->seat < kSeats;
}
bool Read(Reader& in, SnapshotMessage* m) {
    m->tick = in.U32();
    const uint16_t length = in.U16();
    if (in.Left() != length) return false;
    m->state.resize(length);
    for (uint8_t& byte : m->state)
        byte = in.U8();
    return true;
}
template <PingOrPong Record>
bool Read(Reader& in, Record* m) {
    m->target = in.U8();
    m->stamp = in.U32();
    return m->target <= PING_PEER;
}
bool Read(Reader& in, WelcomeMessage* m) {
    m->code = in.Code();
    m->seat = in.U8();
    m->seed = in.U32();
    m->token = in.U64();
    for (uint32_t& ticks : m->loggedTicks)
        ticks = in.U32();
    m->peer = in.U8();
    m->spectators = in.U16();
    return IsRoomCode(m->code) && m->seat < kSeats && m->peer <= PEER_GONE;
}
bool Read(Reader& in, PeerMessage* m) {
    m->state = in.U8();
    m->secondsToReturn = in.U16();
    return m->state <= PEER_GONE;
}
bool Read(Reader& in, SpectatorsMessage* m) {
    m->count = in.U16();
    return true;
}
bool Read(Reader& in, ErrorMessage* m) {
    m->reason = in.U8();
    m->version = in.U16();
    return true;
}

template <typename Record>
ErrorReason ReadAs(Reader& in, Message* message) {
    const bool valid = Read(in, &message->emplace<Record>());
    return valid && in.Exact() ? ERR_NONE : ERR_MALFORMED;
}

// A first message: its version decides how the rest reads.
template <typename Record>
ErrorReason ReadVersioned(Reader& in, Message* message) {
    const uint16_t version = in.U16();
    if (in.Short()) return ERR_MALFORMED;
    if (version != kProtocolVersion) return ERR_BAD_VERSION;
    return ReadAs<Record>(in, message);
}

static_assert(std::variant_size_v<Message> == MSG_ERROR - MSG_HOST + 1, "a type for every record");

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
    };
    return reason >= 0 && reason < ERR_REASON_COUNT ? texts[reason] : "unknown error";
}

void Encode(const Message& message, std::vector<uint8_t>* out) {
    Writer writer(out);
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
    Reader in(bytes);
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
        default: return ERR_UNKNOWN_TYPE;
    }
}
