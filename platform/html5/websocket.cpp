#include "platform/websocket.h"
#include "platform/websocket_inbox.h"

#include <emscripten/em_js.h>
#include <emscripten/websocket.h>

#include <cstring>
#include <deque>
#include <string>

// The page's own connections are as secure as the page.
EM_JS(int, PageIsSecure, (), { return location.protocol === "https:" ? 1 : 0; });

struct WebSocket {
    EMSCRIPTEN_WEBSOCKET_T handle = 0;
    WebSocketState state = WEBSOCKET_CONNECTING;
    std::deque<std::vector<uint8_t>> outgoing;  // until the connection opens
    WebSocketInbox inbox;
    size_t maxMessageBytes = 0;
};

namespace {

// The browser calls these while the program has handed the page back to it,
// between two frames.
EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* user) {
    auto* socket = static_cast<WebSocket*>(user);
    socket->state = WEBSOCKET_OPEN;
    for (std::vector<uint8_t>& message : socket->outgoing)
        emscripten_websocket_send_binary(socket->handle, message.data(), message.size());
    socket->outgoing.clear();
    return EM_TRUE;
}

EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* user) {
    auto* socket = static_cast<WebSocket*>(user);
    if (!event->isText && event->numBytes <= socket->maxMessageBytes)
        socket->inbox.messages.emplace_back(event->data, event->data + event->numBytes);
    return EM_TRUE;
}

EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* user) {
    static_cast<WebSocket*>(user)->state = WEBSOCKET_CLOSED;
    return EM_TRUE;
}

EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent*, void* user) {
    static_cast<WebSocket*>(user)->state = WEBSOCKET_CLOSED;
    return EM_TRUE;
}

}  // namespace

WebSocket* WebSocketConnect(const char* host, int port, const char* path, const char* subprotocol,
                            size_t maxMessageBytes) {
    const std::string name = std::string(host).find(':') != std::string::npos ? "[" + std::string(host) + "]" : host;
    const std::string url =
        std::string(PageIsSecure() ? "wss://" : "ws://") + name + ":" + std::to_string(port) + path;
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.protocols = subprotocol;
    const EMSCRIPTEN_WEBSOCKET_T handle = emscripten_websocket_new(&attributes);
    if (handle <= 0) return nullptr;
    auto* socket = new WebSocket;
    socket->handle = handle;
    socket->maxMessageBytes = maxMessageBytes;
    emscripten_websocket_set_onopen_callback(handle, socket, OnOpen);
    emscripten_websocket_set_onmessage_callback(handle, socket, OnMessage);
    emscripten_websocket_set_onerror_callback(handle, socket, OnError);
    emscripten_websocket_set_onclose_callback(handle, socket, OnClose);
    return socket;
}

WebSocketState WebSocketPoll(WebSocket* socket) {
    return socket->state;
}

bool WebSocketSend(WebSocket* socket, const uint8_t* data, size_t size) {
    if (socket->state == WEBSOCKET_CLOSED) return false;
    if (socket->state == WEBSOCKET_CONNECTING) {
        socket->outgoing.emplace_back(data, data + size);
        return true;
    }
    return emscripten_websocket_send_binary(socket->handle, const_cast<uint8_t*>(data), size) ==
           EMSCRIPTEN_RESULT_SUCCESS;
}

bool WebSocketReceive(WebSocket* socket, std::vector<uint8_t>* message) {
    return socket->inbox.Take(message);
}

// The browser sends what is queued before its closing handshake, and finishes
// the handshake on its own after the socket is freed here.
void WebSocketClose(WebSocket* socket) {
    if (!socket) return;
    if (socket->state != WEBSOCKET_CLOSED) emscripten_websocket_close(socket->handle, 1000, "");
    emscripten_websocket_delete(socket->handle);
    delete socket;
}
