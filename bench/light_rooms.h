// Rooms of two light clients each (not the game: libwebsockets clients that
// speak the protocol), each client sending one tick's input every 16 ms,
// spread over the 16 ms. Like a player's program, a client holds while it is
// 20 ticks past the last input it heard from the other side. The clients
// check that every input arrives, in order, and time each from sender to
// receiver (both ends are in this process: the receiver reads the sender's
// clock of the tick).
#pragma once

#include <libwebsockets.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <thread>
#include <vector>

#include "bench/client_context.h"
#include "bench/report.h"

constexpr int kTickMs = 16;

struct LightClient {
    int index;  // rooms' hosts are even, their guests odd
    lws* wsi = nullptr;
    OutgoingFrames outgoing;
    RoomCode code{};
    bool seated = false;
    bool failed = false;
    uint32_t sent = 0;       // ticks sent
    uint32_t heard = 0;      // the peer's ticks received, in order
    uint64_t outOfOrder = 0;
    // When each of the last ticks sent went (NowUs): more than a client may
    // send past what it heard.
    std::array<int64_t, 64> sentUs{};
};

class LightRooms : public ClientEvents {
public:
    // Called for each input a client hears from the other side: which client,
    // how long it took from the sender, and when it came (NowUs).
    using InputHeard = std::function<void(int client, double latencyUs, int64_t heardUs)>;

    LightRooms(int rooms, int port, InputHeard heard);

    lws_context* context = nullptr;

    // The hosts first, then each guest once its host has a room.
    void ConnectMore();
    bool AllSeated() const { return seated_ == clients_.size(); }
    bool AnyFailed() const { return failed_ > 0; }

    void StartSending();
    void StopSending() { sending_ = false; }
    bool AllHeard() const;
    uint64_t OutOfOrder() const { return Total(&LightClient::outOfOrder); }
    uint64_t Sent() const { return Total(&LightClient::sent); }
    uint64_t Heard() const { return Total(&LightClient::heard); }
    // From here on, connections that close are no failures.
    void Stopping() { stopping_ = true; }

    int OnEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) override;

private:
    template <typename Count>
    uint64_t Total(Count LightClient::*count) const {
        uint64_t total = 0;
        for (const LightClient& client : clients_)
            total += client.*count;
        return total;
    }
    void SendDue(int64_t now);
    void Fail(LightClient& client);
    void SendTick(LightClient& client);
    void Receive(LightClient& client, std::span<const uint8_t> bytes);

    std::vector<LightClient> clients_;
    int port_;
    InputHeard heard_;
    size_t next_ = 0;
    int connecting_ = 0;
    int64_t startUs_ = 0;
    int64_t nextSlot_ = 0;
    bool sending_ = false;
    bool stopping_ = false;
    size_t seated_ = 0;
    size_t failed_ = 0;
};

// Wakes the clients' loop every few milliseconds to send what is due. A
// timer of lws's own would have its loop spin through the last part of each
// millisecond (it waits whole milliseconds), and each wake polls every
// connection: both take the processor from the server that shares it.
class Ticker {
public:
    explicit Ticker(lws_context* context);
    ~Ticker();

private:
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// Serves the clients until `done` holds or `seconds` pass; false on timeout.
template <typename Done>
bool ServeUntil(LightRooms& rooms, Done done, double seconds) {
    const int64_t deadline = NowUs() + static_cast<int64_t>(seconds * 1e6);
    while (!done()) {
        if (NowUs() > deadline || rooms.AnyFailed()) return false;
        lws_service(rooms.context, 0);
    }
    return true;
}
