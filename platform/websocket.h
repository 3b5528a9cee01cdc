// A WebSocket client of our own, for online play: one connection to a server,
// carrying whole binary messages, that the program polls once a frame and
// never waits on. Natively over libwebsockets, in the page over the
// browser's WebSocket.
//
// Implements: connecting to ws://HOST:PORT/PATH with one subprotocol; sending
//   and receiving whole binary messages, in order; closing; the connection's
//   state.
// Leaves out: text messages (those received are dropped), TLS natively,
//   extensions, headers of the caller's, close codes and reasons, any way to
//   wait: every call returns at once.
// Differs from the browser's WebSocket: messages sent while the connection is
//   still being made wait and go out once it is open; a connection that could
//   not be made, was refused or ended reads the same, WEBSOCKET_CLOSED; the
//   page's own connections use wss:// where the page came over https://.
//   Natively, WebSocketClose sends what is still queued and the closing
//   handshake, waiting for them at most half a second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct WebSocket;

enum WebSocketState { WEBSOCKET_CONNECTING, WEBSOCKET_OPEN, WEBSOCKET_CLOSED };

// Starts connecting; `path` starts with '/'. A message received that is larger
// than `maxMessageBytes` is dropped whole, rather than held however large it
// grows. Null when it cannot even begin.
WebSocket* WebSocketConnect(const char* host, int port, const char* path, const char* subprotocol,
                            size_t maxMessageBytes);

// Does what is due (the handshake, sending, receiving) without waiting, and
// says where the connection stands.
WebSocketState WebSocketPoll(WebSocket* socket);

// Queues a binary message. False, dropping it, once the connection is closed.
bool WebSocketSend(WebSocket* socket, const uint8_t* data, size_t size);

// Moves the next whole message received into *message; false when none waits.
// Messages that came before the connection closed can still be read.
bool WebSocketReceive(WebSocket* socket, std::vector<uint8_t>* message);

// Ends the connection and frees the socket; null is allowed.
void WebSocketClose(WebSocket* socket);
