// WebSocket connections that upgrade and then send nothing (the idle case of
// server_under_attack.cpp), spread over addresses of their own and left for
// the server's time limit to close.
#pragma once

#include <vector>

#include "bench/attacker.h"
#include "bench/client_context.h"

class IdleWebSockets : public Attacker, ClientLoop {
public:
    IdleWebSockets(int count, int perAddress, int port);
    ~IdleWebSockets() override { End(); }
    std::string Stop() override;
    int OnEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) override;

private:
    struct Idle {
        lws* wsi = nullptr;
        int64_t startUs = 0;
        int error = 0;  // the ERROR the server sent, if any
        bool open = false;
    };
    void OnStart() override;

    std::vector<Idle> idle_;
    int perAddress_;
    int port_;
    Fates fates_;
};
