// The rooms' rules driven by arbitrary traffic from four connections of two
// addresses, with a matchmaker that answers when told: besides the
// sanitizers' checks, everything the lobby sends must be a message the
// protocol reads, nothing may go to a connection after the lobby closed it,
// a Feed sends nothing past its budget, and after every step the lobby's own
// records must hold together (Lobby::Violations).
//
// The input is a list of steps: a byte whose low two bits pick the connection
// and whose next two bits the step (a message of the length in the following
// byte, the connection dropping, the clock moving on by the following byte's
// tenths of a second, or the matchmaker answering its oldest question with
// the following byte: wait, matched with a code, or unavailable). With bit 4
// set, the last two are instead the transport refusing the connection, and
// the lobby fed the following byte's 16 bytes for it; a connection that
// drops with bit 5 set comes back at the path of room code 0 or 1 (bit 6).
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <span>
#include <unordered_set>

#include "protocol/room_code.h"

#include "protocol/wire.h"
#include "server/lobby.h"

namespace {

class CheckingOutbox : public Outbox {
public:
    void Send(ConnectionId to, std::span<const uint8_t> bytes) override {
        Message message;
        if (closed_.count(to) || Decode(bytes, &message) != ERR_NONE) std::abort();
        sent += bytes.size();
    }
    void Close(ConnectionId connection, ErrorReason) override { closed_.insert(connection); }
    void Pending(ConnectionId) override {}
    bool Closed(ConnectionId connection) const { return closed_.count(connection) > 0; }
    size_t sent = 0;  // bytes

private:
    std::unordered_set<ConnectionId> closed_;
};

class AskedMatchmaker : public Matchmaker {
public:
    void Pair(ConnectionId connection, const RoomCode&) override { asked.push_back(connection); }
    void Withdraw(const RoomCode&) override {}
    std::deque<ConnectionId> asked;
};

// Tokens the fuzzer can learn to type.
uint64_t Token(const RoomCode&, int seat, uint32_t seed) { return seed + static_cast<uint64_t>(seat); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckingOutbox outbox;
    AskedMatchmaker matchmaker;
    // Codes and seeds the fuzzer can learn to type: 0, 1, 2...
    uint64_t drawn = 0;
    Lobby lobby(outbox, {.rejoinMs = 1000,
                         .random = [&drawn] { return drawn++; },
                         .token = Token,
                         .log = [](std::string_view) {},
                         .limits = {.messagesPerSecond = 5,
                                    .roomsPerAddress = 2,
                                    .spectatorsPerRoom = 1,
                                    .guessesPerMinute = 3,
                                    .watchesPerSecond = 1,
                                    .joinMs = 5000},
                         // Logs past a message or two are fed as the client reads.
                         .firstLogBytes = 300});
    lobby.SetMatchmaker(&matchmaker);
    int64_t now = 0;
    // Connections of odd numbers come from one address, of even numbers from another.
    auto connect = [&lobby, &now](ConnectionId id, const RoomCode& path = kNoRoomCode) {
        lobby.Connected(id, id % 2 ? "192.0.2.1" : "192.0.2.2", path, now);
        return id;
    };
    std::array<ConnectionId, 4> connections = {connect(1), connect(2), connect(3), connect(4)};
    ConnectionId nextId = 5;
    size_t at = 0;
    while (at < size) {
        const uint8_t step = data[at++];
        ConnectionId& connection = connections[step & 3];
        const uint8_t argument = at < size ? data[at++] : 0;
        // A connection the lobby closed ends as the transport ends it, and the player connects again.
        if (outbox.Closed(connection)) {
            lobby.Disconnected(connection, now);
            connection = connect(nextId++);
        }
        switch (step >> 2 & 3) {
            case 0: {
                const size_t length = std::min<size_t>(argument, size - at);
                lobby.Receive(connection, std::span(data + at, length), now);
                at += length;
                break;
            }
            case 1:
                lobby.Disconnected(connection, now);
                connection = connect(nextId++, step & 0x20 ? MakeRoomCode(step >> 6 & 1) : kNoRoomCode);
                break;
            case 2:
                if (step & 0x10) {
                    lobby.Refuse(connection, argument % 2 ? ERR_TOO_LARGE : ERR_MALFORMED, now);
                    break;
                }
                now += argument * 100;
                lobby.Expire(now);
                break;
            default:
                if (step & 0x10) {
                    const size_t before = outbox.sent;
                    lobby.Feed(connection, argument * 16);
                    if (outbox.sent - before > argument * 16u) std::abort();
                    break;
                }
                if (matchmaker.asked.empty()) break;
                lobby.Paired(matchmaker.asked.front(), static_cast<PairAnswer>(argument % 3),
                             MakeRoomCode(argument / 3), now);
                matchmaker.asked.pop_front();
                break;
        }
        if (const std::string wrong = lobby.Violations(); !wrong.empty()) {
            std::fprintf(stderr, "lobby_fuzzer: the lobby's records do not hold together:\n%s",
                         wrong.c_str());
            std::abort();
        }
    }
    return 0;
}
