// The plumbing of the benchmarks' light clients over libwebsockets: a context
// whose events go to one handler, connections from a chosen address of
// 127.0.0.0/8 (the server counts its limits by address), each connection's
// frames still to be written, and a context served on a thread of its own.
#pragma once

#include <libwebsockets.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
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

// A context for client connections speaking the subprotocol, listening nowhere; null if lws cannot make one.
lws_context* CreateClientContext(ClientEvents& events);

// Opens a WebSocket to rolvo-server on 127.0.0.1:`port` from `source`; the
// connection's events carry `user`. False if lws gives up at once.
bool Connect(lws_context* context, int port, const char* source, void* user, lws** wsi);

// A light client's input for a tick: each direction held for 12 ticks in turn, as a player's might be.
TickInput HeldDirection(uint32_t tick);

// The first message of a room's seat `index` (hosts even, their guests odd):
// the host HOSTs, the guest JOINs the host's room.
Message SeatOpening(int index, const RoomCode& hostsRoom);

// What a connection has yet to write, in order.
class OutgoingFrames {
public:
    void Queue(lws* wsi, const Message& message);
    // As many frames as the socket takes now; -1 if lws could not write, to close it.
    int Write(lws* wsi);

private:
    std::deque<std::vector<uint8_t>> frames_;  // each with LWS_PRE bytes of room in front
};

// A connection that asks the server one thing and waits for its answer.
struct Asking {
    lws* wsi = nullptr;
    OutgoingFrames outgoing;
    int64_t startUs = 0;
    bool answered = false;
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

// Light clients of one context served on a thread of their own, with a
// timer: the frame of the attack benchmark's attackers and probes. A class
// built on it makes its connections in OnStart, and calls End in its own
// destructor at the latest: the connections that close then still call it back.
class ClientLoop : public ClientEvents {
public:
    ~ClientLoop() override;

protected:
    ClientLoop();
    lws_context* context() const { return context_; }
    // Serves the connections from now, OnStart first.
    void Begin(int niceness);
    // The thread ends and every connection closes; Ending() holds from here
    // on, as the closing connections call back. Once only.
    void End();
    bool Ending() const { return ending_; }
    // OnTimer on the loop's thread after `us`, instead of when it was due before.
    void Schedule(lws_usec_t us);
    virtual void OnStart() = 0;
    virtual void OnTimer() {}

private:
    // lws calls back with the timer alone; the loop rides along behind it.
    struct Timer {
        lws_sorted_usec_list_t sul;
        ClientLoop* loop;
    };
    static void OnLwsTimer(lws_sorted_usec_list_t* sul);

    lws_context* context_;
    Timer timer_{};
    bool ending_ = false;
    std::unique_ptr<ServiceThread> service_;
};
