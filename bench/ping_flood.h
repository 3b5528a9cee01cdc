// A ping flood (server_under_attack.cpp): WebSocket PING frames as fast as
// one connection sends them, on a room of its own so that the server's time
// limit to join one leaves it be. A connection the server closes is opened again.
#pragma once

#include "bench/attacker.h"
#include "bench/client_context.h"

class PingFlood : public Attacker, ClientLoop {
public:
    explicit PingFlood(int port);
    ~PingFlood() override { End(); }
    std::string Stop() override;
    int OnEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) override;

private:
    void OnStart() override { OnTimer(); }
    // Opens the connection, again after the server closed it.
    void OnTimer() override;
    int Write(lws* wsi);

    int port_;
    lws* wsi_ = nullptr;
    OutgoingFrames outgoing_;
    Fates fates_;
    int64_t startUs_;
    int64_t openedUs_ = 0;
    bool welcomed_ = false;
    uint64_t pings_ = 0;
    uint64_t pongs_ = 0;
};
