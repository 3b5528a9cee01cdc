// The messages' bytes: what protocol.md writes down, one form per message,
// and every way a message can be wrong named by its reason.
#include <gtest/gtest.h>

#include <string>

#include "protocol/room_code.h"
#include "protocol/wire.h"

namespace {

constexpr RoomCode kCode = {'K', '7', 'M', '2', 'Q', 'X'};

std::vector<uint8_t> Bytes(std::initializer_list<int> values) { return {values.begin(), values.end()}; }

std::vector<TickInput> EveryInput() {
    std::vector<TickInput> inputs;
    for (uint8_t flags = 0; flags <= (PAUSE_TOGGLE | NEW_GAME); ++flags)
        for (uint8_t command = 0; command <= NONE; ++command)
            inputs.push_back({command, flags});
    return inputs;
}

TEST(Wire, EveryMessageComesBackAsItWent) {
    const std::vector<Message> messages = {
        HostMessage{kNoRoomCode},
        HostMessage{kCode},
        JoinMessage{kCode},
        RejoinMessage{kCode, 1, UINT64_MAX, 0xDEADBEEF},
        LeaveMessage{},
        InputsMessage{1, 70000, 69990, EveryInput()},
        InputsMessage{0, 0, 0, std::vector<TickInput>(kMaxInputsPerMessage, TickInput{4, NEW_GAME})},
        HashMessage{1, 4000000000u, 0x0123456789ABCDEF},
        SnapshotMessage{12, {}},
        SnapshotMessage{13, std::vector<uint8_t>(kMaxSnapshotBytes, 0xA5)},
        PingMessage{PING_SERVER, 1},
        PongMessage{PING_PEER, UINT32_MAX},
        WelcomeMessage{kCode, 1, 42, 7, {300, 299}, PEER_AWAY, 3},
        PeerMessage{PEER_AWAY, 60},
        SpectatorsMessage{65535},
        ErrorMessage{ERR_ROOM_FULL, kProtocolVersion},
        ErrorMessage{200, 9},
        WatchMessage{kCode},
        QuickMessage{kNoRoomCode},
        QuickMessage{kCode},
        MatchedMessage{kCode},
        WelcomeMessage{kCode, kSpectatorSeat, 42, 0, {300, 299}, PEER_PRESENT, 1},
    };
    for (const Message& message : messages) {
        const std::vector<uint8_t> bytes = Encode(message);
        SCOPED_TRACE("type " + std::to_string(bytes[0]));
        EXPECT_EQ(bytes[0], TypeOf(message));
        EXPECT_LE(bytes.size(), kMaxMessageBytes);
        Message decoded;
        ASSERT_EQ(Decode(bytes, &decoded), ERR_NONE);
        EXPECT_EQ(decoded, message);
    }
}

// The layouts of protocol.md, byte for byte: little-endian, no padding.
TEST(Wire, BytesAreTheDocumentedOnes) {
    EXPECT_EQ(Encode(HostMessage{kNoRoomCode}), Bytes({1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Encode(JoinMessage{kCode}), Bytes({2, 1, 0, 'K', '7', 'M', '2', 'Q', 'X'}));
    EXPECT_EQ(Encode(InputsMessage{1, 0x01020304, 5, {{3, PAUSE_TOGGLE}, {0, NEW_GAME}}}),
              Bytes({5, 1, 4, 3, 2, 1, 5, 0, 0, 0, 2, 3 | 1 << 3, 0 | 2 << 3}));
    EXPECT_EQ(Encode(PeerMessage{PEER_AWAY, 60}), Bytes({11, 2, 60, 0}));
    EXPECT_EQ(Encode(ErrorMessage{ERR_BAD_VERSION, 1}), Bytes({13, 1, 1, 0}));
    EXPECT_EQ(Encode(WatchMessage{kCode}), Bytes({14, 1, 0, 'K', '7', 'M', '2', 'Q', 'X'}));
    EXPECT_EQ(Encode(QuickMessage{kNoRoomCode}), Bytes({15, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Encode(MatchedMessage{kCode}), Bytes({16, 'K', '7', 'M', '2', 'Q', 'X'}));
    EXPECT_EQ(Encode(InputsMessage{0, 0, 0, std::vector<TickInput>(kMaxInputsPerMessage)}).size(),
              kInputsHeaderBytes + kMaxInputsPerMessage);
}

TEST(Wire, WrongBytesAreNamed) {
    const auto host = Encode(HostMessage{kCode});
    auto withByte = [](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    auto appended = [](std::vector<uint8_t> bytes) {
        bytes.push_back(0);
        return bytes;
    };
    auto cut = [](std::vector<uint8_t> bytes) {
        bytes.pop_back();
        return bytes;
    };
    const auto inputs = Encode(InputsMessage{0, 1, 1, {{1, 0}, {2, 0}}});
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        ErrorReason reason;
    } cases[] = {
        {"nothing", {}, ERR_UNKNOWN_TYPE},
        {"type 0", Bytes({0}), ERR_UNKNOWN_TYPE},
        {"a type after the last", Bytes({MSG_MATCHED + 1, 0, 0}), ERR_UNKNOWN_TYPE},
        {"too large", std::vector<uint8_t>(kMaxMessageBytes + 1, MSG_SNAPSHOT), ERR_TOO_LARGE},
        {"another version", withByte(host, 1, 2), ERR_BAD_VERSION},
        {"another version, other length", Bytes({MSG_JOIN, 0, 0}), ERR_BAD_VERSION},
        {"half a version", Bytes({MSG_HOST, 1}), ERR_MALFORMED},
        {"a byte too many", appended(host), ERR_MALFORMED},
        {"a byte short", cut(host), ERR_MALFORMED},
        {"a look-alike in a code", withByte(host, 3, 'O'), ERR_MALFORMED},
        {"a lower-case code", withByte(host, 3, 'k'), ERR_MALFORMED},
        {"a code half empty", withByte(Encode(HostMessage{kNoRoomCode}), 3, 'K'), ERR_MALFORMED},
        {"no code to join", Encode(JoinMessage{kNoRoomCode}), ERR_MALFORMED},
        {"no code to watch", Encode(WatchMessage{kNoRoomCode}), ERR_MALFORMED},
        {"a watcher of another version", withByte(Encode(WatchMessage{kCode}), 1, 2), ERR_BAD_VERSION},
        {"no code to be matched with", Encode(MatchedMessage{kNoRoomCode}), ERR_MALFORMED},
        {"a fourth kind of seat", withByte(Encode(WelcomeMessage{kCode, 0, 1, 2, {3, 4}, 0, 0}), 7, 3),
         ERR_MALFORMED},
        {"a third seat", withByte(Encode(RejoinMessage{kCode, 1, 2, 3}), 9, 2), ERR_MALFORMED},
        {"no inputs", Bytes({MSG_INPUTS, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), ERR_MALFORMED},
        {"fewer inputs than counted", cut(inputs), ERR_MALFORMED},
        {"more inputs than counted", appended(inputs), ERR_MALFORMED},
        {"a command after NONE", withByte(inputs, 11, 5), ERR_MALFORMED},
        {"an unknown flag", withByte(inputs, 11, 1 | (REMATCH << 1) << kCommandBits), ERR_MALFORMED},
        {"inputs of a third seat", withByte(inputs, 1, 2), ERR_MALFORMED},
        {"a snapshot longer than said", appended(Encode(SnapshotMessage{1, {1, 2}})), ERR_MALFORMED},
        {"a ping to nobody", Bytes({MSG_PING, 2, 0, 0, 0, 0}), ERR_MALFORMED},
        {"an unknown peer state", Bytes({MSG_PEER, PEER_GONE + 1, 0, 0}), ERR_MALFORMED},
        {"a short error", Bytes({MSG_ERROR, 1, 1}), ERR_MALFORMED},
    };
    for (const auto& c : cases) {
        Message message;
        EXPECT_EQ(Decode(c.bytes, &message), c.reason) << c.what;
    }
}

TEST(Wire, EveryReasonHasItsText) {
    for (int reason = ERR_NONE; reason < ERR_REASON_COUNT; ++reason)
        EXPECT_STRNE(ErrorText(reason), ErrorText(ERR_REASON_COUNT)) << reason;
}

}  // namespace
