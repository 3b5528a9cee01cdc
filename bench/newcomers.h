// New players coming while a case of server_under_attack.cpp runs: one every
// half second connects, HOSTs, and LEAVEs once its WELCOME comes. Whether the
// server still takes new players under the attack, and how long each waits
// for its room.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "bench/attacker.h"
#include "bench/client_context.h"

class Newcomers : public ClientLoop {
public:
    explicit Newcomers(int port);
    ~Newcomers() override { End(); }
    // Ends them: how many had their room and how soon, and what met the others.
    std::string Stop();
    int OnEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) override;

private:
    void OnStart() override { OnTimer(); }
    // The next one comes.
    void OnTimer() override;

    int port_;
    std::deque<Asking> newcomers_;  // where lws holds on to them
    std::vector<double> waitsMs_;     // of those welcomed
    Fates others_;
};
