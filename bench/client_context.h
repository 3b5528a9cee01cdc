// The plumbing of the benchmarks' light clients over libwebsockets: a context
// whose events go to one handler, connections from a chosen address of
// 127.0.0.0/8 (the server counts its limits by address), and each
// connection's frames still to be written.
#pragma once

#include <libwebsockets.h>

#include <atomic>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "protocol/messages.h"

class ClientEvents {
public:
    virtual ~ClientEvents() = default;
    // lws's callback for the context's connections; `user` is what Connect was given.
    virtual int OnEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) = 0;
};

// Raises this process's soft limit of open files to the hard one, which it returns:
// a benchmark's clients need a descriptor each.
unsigned int RaiseOpenFileLimit();

// A context for client connections speaking "rolvo", listening nowhere; null if lws cannot make one.
lws_context* CreateClientContext(ClientEvents& events);

// Opens a WebSocket to rolvo-server on 127.0.0.1:`port` from `source`; the
// connection's events carry `user`. False if lws gives up at once.
bool Connect(lws_context* context, int port, const char* source, void* user, lws** wsi);

// What a connection has yet to write, in order.
class OutgoingFrames {
public:
    void Queue(lws* wsi, const Message& message);
    // As many frames as the socket takes now; -1 if lws could not write, to close it.
    int Write(lws* wsi);

private:
    std::deque<std::vector<uint8_t>> frames_;  // each with LWS_PRE bytes of room in front
};

// Serves a context on a thread of its own, `first` run there before the
// loop, until this is destroyed. A nonzero `niceness` lowers the thread's
// priority, so that an attacker sharing a core with the match's clients
// delays its own work rather than theirs.
class ServiceThread {
public:
    ServiceThread(lws_context* context, int niceness, std::function<void()> first = {});
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

private:
    lws_context* context_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};
