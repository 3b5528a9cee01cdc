// The layer's native WebSocket against rolvo-server on 127.0.0.1: what is
// queued before the connection opens goes once it is, one poll sends all that
// waits, and closing sends what is left first.
#include "platform/websocket.h"

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "protocol/endpoint.h"
#include "protocol/wire.h"
#include "tests/online/server_process.h"

namespace {

void Send(WebSocket* socket, const Message& message) {
    const std::vector<uint8_t> bytes = Encode(message);
    ASSERT_TRUE(WebSocketSend(socket, bytes.data(), bytes.size()));
}

// Polls until `wanted` says yes of a message; false after the limit. `other`,
// a connection still being made, is polled along.
bool PollFor(WebSocket* socket, const std::function<bool(const Message&)>& wanted, WebSocket* other = nullptr) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<uint8_t> bytes;
    Message message;
    while (std::chrono::steady_clock::now() < limit) {
        if (other) WebSocketPoll(other);
        if (WebSocketPoll(socket) == WEBSOCKET_CLOSED) return false;
        while (WebSocketReceive(socket, &bytes))
            if (Decode(bytes, &message) == ERR_NONE && wanted(message)) return true;
    }
    return false;
}

template <typename Kind>
bool Is(const Message& message) {
    return std::holds_alternative<Kind>(message);
}

TEST(WebSocket, SendsWhatWaitsAtOnceAndBeforeItCloses) {
    TestServer server;
    WebSocket* host = WebSocketConnect("127.0.0.1", server.port(), kPlayPath, kSubprotocol, kMaxMessageBytes);
    ASSERT_NE(host, nullptr);
    Send(host, HostMessage{});  // before the connection is open
    RoomCode code{};
    ASSERT_TRUE(PollFor(host, [&](const Message& m) {
        if (Is<WelcomeMessage>(m)) code = std::get<WelcomeMessage>(m).code;
        return Is<WelcomeMessage>(m);
    }));
    WebSocket* guest = WebSocketConnect("127.0.0.1", server.port(), kPlayPath, kSubprotocol, kMaxMessageBytes);
    Send(guest, JoinMessage{code});
    ASSERT_TRUE(PollFor(host, Is<PeerMessage>, guest));

    // A hundred messages, and a single poll to send them.
    constexpr uint32_t kPings = 100;
    for (uint32_t stamp = 1; stamp <= kPings; ++stamp)
        Send(host, PingMessage{PING_PEER, stamp});
    EXPECT_EQ(WebSocketPoll(host), WEBSOCKET_OPEN);
    EXPECT_TRUE(PollFor(guest, [&](const Message& m) {
        return Is<PingMessage>(m) && std::get<PingMessage>(m).stamp == kPings;
    }));

    Send(host, LeaveMessage{});
    WebSocketClose(host);
    EXPECT_TRUE(PollFor(guest, [](const Message& m) {
        return Is<PeerMessage>(m) && std::get<PeerMessage>(m).state == PEER_GONE;
    }));
    WebSocketClose(guest);
}

TEST(WebSocket, AConnectionNobodyTakesReadsClosed) {
    int port = 0;
    {
        TestServer gone;
        port = gone.port();
    }
    WebSocket* socket = WebSocketConnect("127.0.0.1", port, kPlayPath, kSubprotocol, kMaxMessageBytes);
    ASSERT_NE(socket, nullptr);
    EXPECT_FALSE(PollFor(socket, [](const Message&) { return true; }));
    EXPECT_EQ(WebSocketPoll(socket), WEBSOCKET_CLOSED);
    const uint8_t byte = 0;
    EXPECT_FALSE(WebSocketSend(socket, &byte, 1));
    WebSocketClose(socket);
}

}  // namespace
