#include "online/server_link.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/websocket.h"
#include "protocol/endpoint.h"
#include "protocol/room_code.h"
#include "protocol/wire.h"

ServerLink::ServerLink(const ServerAddress& server, News news) : server_(server), news_(std::move(news)) {
    std::snprintf(name_, sizeof name_, "%s:%d", server_.host.c_str(), server_.port);
}

bool ServerLink::Connect(const RoomCode& room, Message hello) {
    const std::string path = kPlayPath + std::string(CodeText(room));
    socket_ = WebSocketConnect(server_.host.c_str(), server_.port, path.c_str(), kSubprotocol, kMaxMessageBytes);
    hello_ = std::move(hello);
    return socket_ != nullptr;
}

bool ServerLink::Poll(const std::function<void(const Message&)>& receive) {
    if (!socket_) return false;
    const WebSocketState state = WebSocketPoll(socket_);
    if (state == WEBSOCKET_OPEN && hello_) {
        Send(*hello_);
        hello_.reset();
    }
    std::vector<uint8_t> bytes;
    Message message;
    while (socket_ && WebSocketReceive(socket_, &bytes))
        if (Decode(bytes, &message) == ERR_NONE) receive(message);
    return socket_ && state == WEBSOCKET_CLOSED;
}

void ServerLink::Send(const Message& message) {
    if (!socket_) return;
    const std::vector<uint8_t> bytes = Encode(message);
    WebSocketSend(socket_, bytes.data(), bytes.size());
}

void ServerLink::Flush() {
    if (socket_) WebSocketPoll(socket_);
}

void ServerLink::Close() {
    WebSocketClose(socket_);
    socket_ = nullptr;
}

void ServerLink::Dropped(int64_t now) {
    Close();
    backoff_.Failed(now);
}

void ServerLink::RetryNow(int64_t now) {
    Close();
    backoff_.RetryAt(now);
}

void ServerLink::Lost(bool hadRoom) {
    const int state = hadRoom ? LINK_LOST : LINK_UNREACHABLE;
    if (state_ == state) return;
    state_ = state;
    if (hadRoom)
        news_("Lost the server at %s; trying again", name_);
    else
        news_("Cannot reach the server at %s; trying again", name_);
}

void ServerLink::Welcomed() {
    if (state_ == LINK_LOST) news_("Back on the server");
    state_ = LINK_UP;
    backoff_.Succeeded();
}
