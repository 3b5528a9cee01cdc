// The rooms' rules driven by arbitrary traffic from four connections: besides
// the sanitizers' checks, everything the lobby sends must be a message the
// protocol reads, and nothing may go to a connection after the lobby closed it.
//
// The input is a list of steps: a byte whose low two bits pick the connection
// and whose next two bits the step (a message of the length in the following
// byte, the connection dropping, or the clock moving on by the following
// byte's tenths of a second).
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <unordered_set>

#include "protocol/wire.h"
#include "server/lobby.h"

namespace {

class CheckingOutbox : public Outbox {
public:
    void Send(ConnectionId to, std::span<const uint8_t> bytes) override {
        Message message;
        if (closed_.count(to) || Decode(bytes, &message) != ERR_NONE) std::abort();
    }
    void Close(ConnectionId connection, ErrorReason) override { closed_.insert(connection); }
    bool Closed(ConnectionId connection) const { return closed_.count(connection) > 0; }

private:
    std::unordered_set<ConnectionId> closed_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckingOutbox outbox;
    // Codes, seeds and tokens the fuzzer can learn to type: 0, 1, 2...
    uint64_t drawn = 0;
    Lobby lobby(outbox, {.rejoinMs = 1000, .random = [&drawn] { return drawn++; }, .log = [](std::string_view) {}});
    std::array<ConnectionId, 4> connections = {1, 2, 3, 4};
    ConnectionId nextId = 5;
    int64_t now = 0;
    size_t at = 0;
    while (at < size) {
        const uint8_t step = data[at++];
        ConnectionId& connection = connections[step & 3];
        const uint8_t argument = at < size ? data[at++] : 0;
        // A connection the lobby closed ends as the transport ends it, and the player connects again.
        if (outbox.Closed(connection)) {
            lobby.Disconnected(connection, now);
            connection = nextId++;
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
                connection = nextId++;
                break;
            default:
                now += argument * 100;
                lobby.Expire(now);
                break;
        }
    }
    return 0;
}
