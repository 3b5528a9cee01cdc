// A side's connection to rolvo-server, over the layer's WebSocket
// (platform/websocket.h): made to the room's path, where a proxy that routes
// by room finds the room's server; opened with the side's first message
// (HOST, JOIN, QUICK, REJOIN or WATCH); made again after a drop as Backoff
// says; and where it stands, a LinkState, for the status. The link's own news
// (the server lost, unreachable, back) is told here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "online/backoff.h"
#include "online/news.h"
#include "online/server_address.h"
#include "online/status.h"
#include "protocol/messages.h"

struct WebSocket;

class ServerLink {
public:
    ServerLink(const ServerAddress& server, News news);
    ~ServerLink() { Close(); }
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    const char* name() const { return name_; }  // HOST:PORT
    int state() const { return state_; }        // a LinkState
    bool up() const { return state_ == LINK_UP; }
    // No connection, and the backoff says to make one.
    bool RetryDue(int64_t now) const { return !socket_ && backoff_.Due(now); }

    // Starts connecting to the path of `room`; `hello` goes first once the
    // connection is open. False when it cannot even begin.
    bool Connect(const RoomCode& room, Message hello);
    // Sends the hello once open, and hands `receive` every message received
    // that this side can read (a newer server's others are let be); `receive`
    // may close the link. True when the connection ended.
    bool Poll(const std::function<void(const Message&)>& receive);
    void Send(const Message& message);
    // What this turn sent goes now, not a frame later.
    void Flush();
    void Close();

    // The connection dropped, or could not be made: closed, and tried again
    // after the backoff.
    void Dropped(int64_t now);
    // Closed, and made again at once: the server's answer asks for a new one.
    void RetryNow(int64_t now);
    // Still trying after a drop: the news once, of a server lost while in a
    // room (`hadRoom`), else of one never reached.
    void Lost(bool hadRoom);
    // Connecting as for the first time: the last room is no more.
    void StartOver() { state_ = LINK_CONNECTING; }
    // The server took this side into the room: up, and back if it was lost.
    void Welcomed();

private:
    ServerAddress server_;
    char name_[72];
    News news_;
    WebSocket* socket_ = nullptr;
    std::optional<Message> hello_;  // until the connection is open
    Backoff backoff_;
    int state_ = LINK_CONNECTING;
};
