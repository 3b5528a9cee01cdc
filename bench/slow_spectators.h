// Spectators that never read (the slow spectators' case of
// server_under_attack.cpp): each WATCHes one of the long rooms from one of
// many addresses, with a receive buffer as small as the system allows, reads
// the answer and then nothing more, so that the room's log piles up in the
// server. A PONG now and then, unasked, keeps each alive: lws takes one as a
// sign of life, and the PINGs it sends are never read.
#pragma once

#include <span>
#include <vector>

#include "bench/attacker.h"
#include "bench/client_context.h"

class SlowSpectators : public Attacker, ClientLoop {
public:
    SlowSpectators(int count, int perAddress, std::vector<RoomCode> rooms, int port);
    ~SlowSpectators() override { End(); }
    std::string Stop() override;
    int OnEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) override;

private:
    struct Spectator : Asking {
        bool open = false;
        bool welcomed = false;  // and it reads no more
        bool pongDue = false;
    };
    void OnStart() override;
    void OnTimer() override;
    void Receive(Spectator& spectator, lws* wsi, std::span<const uint8_t> bytes);
    int Write(Spectator& spectator, lws* wsi);

    std::vector<Spectator> spectators_;
    int perAddress_;
    std::vector<RoomCode> rooms_;
    int port_;
    Fates fates_;
};
