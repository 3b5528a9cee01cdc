#include "platform/websocket.h"
#include "platform/websocket_inbox.h"

#include <libwebsockets.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <string>

namespace {

constexpr int kCloseWaitMs = 500;

// A server that vanished without closing (a cable pulled) is found out by a
// ping that gets no answer.
const lws_retry_bo_t kIdlePolicy = {
    .retry_ms_table = nullptr,
    .retry_ms_table_count = 0,
    .conceal_count = 0,
    .secs_since_valid_ping = 5,
    .secs_since_valid_hangup = 15,
    .jitter_percent = 0,
};

int OnLwsEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len);

// A context of its own for each connection: lws_service on it touches this
// connection alone, so that two in one process never serve each other.
const lws_protocols kProtocols[] = {
    {"rolvo-client", OnLwsEvent, 0, 0, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

}  // namespace

struct WebSocket {
    lws_context* context = nullptr;
    lws* wsi = nullptr;
    WebSocketState state = WEBSOCKET_CONNECTING;
    bool closing = false;                        // WebSocketClose: the queue, then the closing handshake
    bool closeFirst = false;                     // the server did not close in time: this side does
    std::deque<std::vector<uint8_t>> outgoing;   // each with LWS_PRE bytes of room in front
    WebSocketInbox inbox;
    size_t maxMessageBytes = 0;
    std::vector<uint8_t> partial;                // the message being received
    bool partialTooLarge = false;

    int Event(lws* from, lws_callback_reasons reason, const uint8_t* data, size_t size) {
        switch (reason) {
            case LWS_CALLBACK_CLIENT_ESTABLISHED: {
                state = WEBSOCKET_OPEN;
                // A tick's input goes out at once, never held back to fill a segment.
                const int on = 1;
                setsockopt(lws_get_socket_fd(from), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                if (!outgoing.empty()) lws_callback_on_writable(from);
                break;
            }
            case LWS_CALLBACK_CLIENT_RECEIVE:
                Receive(from, data, size);
                break;
            case LWS_CALLBACK_CLIENT_WRITEABLE:
                return Write(from);
            case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            case LWS_CALLBACK_CLIENT_CLOSED:
            case LWS_CALLBACK_WSI_DESTROY:
                if (from == wsi) {
                    wsi = nullptr;
                    state = WEBSOCKET_CLOSED;
                }
                break;
            default:
                break;
        }
        return 0;
    }

    void Receive(lws* from, const uint8_t* data, size_t size) {
        if (lws_is_first_fragment(from)) {
            partial.clear();
            partialTooLarge = false;
        }
        if (partial.size() + size > maxMessageBytes) partialTooLarge = true;
        if (!partialTooLarge) partial.insert(partial.end(), data, data + size);
        if (!lws_is_final_fragment(from) || lws_remaining_packet_payload(from) > 0) return;
        if (lws_frame_is_binary(from) && !partialTooLarge) inbox.messages.push_back(std::move(partial));
        partial.clear();
    }

    int Write(lws* from) {
        if (!outgoing.empty()) {
            std::vector<uint8_t>& frame = outgoing.front();
            const size_t size = frame.size() - LWS_PRE;
            if (lws_write(from, frame.data() + LWS_PRE, size, LWS_WRITE_BINARY) < static_cast<int>(size)) return -1;
            outgoing.pop_front();
        }
        if (!outgoing.empty()) {
            lws_callback_on_writable(from);
            return 0;
        }
        if (!closeFirst) return 0;
        lws_close_reason(from, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
        return -1;
    }
};

namespace {

int OnLwsEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
    auto* socket = static_cast<WebSocket*>(user);
    if (!socket) return 0;
    return socket->Event(wsi, reason, static_cast<const uint8_t*>(in), len);
}

// lws writes one message each time the connection can take one: served once a
// frame, a connection would send a message a frame, and fall behind whenever
// a frame has more to say. Served again while the queue goes down.
void Serve(WebSocket* socket) {
    size_t queued = 0;
    do {
        queued = socket->outgoing.size();
        lws_service(socket->context, -1);
    } while (socket->wsi && !socket->outgoing.empty() && socket->outgoing.size() < queued);
}

}  // namespace

WebSocket* WebSocketConnect(const char* host, int port, const char* path, const char* subprotocol,
                            size_t maxMessageBytes) {
    // The online code says what went wrong in its own words.
    lws_set_log_level(0, nullptr);
    auto* socket = new WebSocket;
    socket->maxMessageBytes = maxMessageBytes;
    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = kProtocols;
    // One connection: room for a few descriptors, not lws's thousands.
    info.fd_limit_per_thread = 8;
    socket->context = lws_create_context(&info);
    if (!socket->context) {
        delete socket;
        return nullptr;
    }
    lws_client_connect_info connect{};
    connect.context = socket->context;
    connect.address = host;
    connect.port = port;
    connect.path = path;
    connect.host = host;
    connect.origin = host;
    connect.protocol = subprotocol;
    connect.local_protocol_name = kProtocols[0].name;
    connect.userdata = socket;
    connect.pwsi = &socket->wsi;
    connect.retry_and_idle_policy = &kIdlePolicy;
    if (!lws_client_connect_via_info(&connect)) {
        socket->wsi = nullptr;
        socket->state = WEBSOCKET_CLOSED;
    }
    return socket;
}

WebSocketState WebSocketPoll(WebSocket* socket) {
    // A negative wait: serve what is pending and return at once.
    if (socket->wsi) Serve(socket);
    return socket->state;
}

bool WebSocketSend(WebSocket* socket, const uint8_t* data, size_t size) {
    if (socket->state == WEBSOCKET_CLOSED || socket->closing) return false;
    std::vector<uint8_t>& frame = socket->outgoing.emplace_back(LWS_PRE + size);
    std::memcpy(frame.data() + LWS_PRE, data, size);
    if (socket->state == WEBSOCKET_OPEN) lws_callback_on_writable(socket->wsi);
    return true;
}

bool WebSocketReceive(WebSocket* socket, std::vector<uint8_t>* message) {
    return socket->inbox.Take(message);
}

// Served until the connection ends, or a deadline.
void ServeUntil(WebSocket* socket, std::chrono::steady_clock::time_point deadline) {
    while (socket->wsi && std::chrono::steady_clock::now() < deadline) {
        Serve(socket);
        if (!socket->wsi) break;
        // The rest comes with the server's side of the closing handshake.
        pollfd descriptor = {lws_get_socket_fd(socket->wsi), POLLIN, 0};
        poll(&descriptor, 1, 10);
    }
}

void WebSocketClose(WebSocket* socket) {
    if (!socket) return;
    if (socket->state == WEBSOCKET_OPEN) {
        // What is queued goes out, and the server closes first, as it does
        // after a LEAVE: a side that closed first, with the server's messages
        // still unread, would end its connection with a reset, and a server
        // that had not yet read the last messages would lose them with it.
        socket->closing = true;
        lws_callback_on_writable(socket->wsi);
        const auto now = std::chrono::steady_clock::now();
        ServeUntil(socket, now + std::chrono::milliseconds(kCloseWaitMs));
        if (socket->wsi) {
            socket->closeFirst = true;
            lws_callback_on_writable(socket->wsi);
            ServeUntil(socket, std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseWaitMs));
        }
    }
    lws_context_destroy(socket->context);
    delete socket;
}
