// Rooms with a long log, for spectators to watch (server_under_attack.cpp):
// in each, a host and a guest send `ticks` inputs each as fast as the window
// lets them, then stay on and say nothing, so that the room lives. Each room
// comes from an address of its own, under the cap of rooms an address opens;
// in messages as long as the window allows, a log of 200,000 ticks stays
// within the burst of messages a connection may send.
#pragma once

#include <span>
#include <vector>

#include "bench/client_context.h"

class LongRooms : public ClientLoop {
public:
    LongRooms(int rooms, uint32_t ticks, int port);
    ~LongRooms() override { End(); }

    // Fills the rooms, serving them on this thread; false if a client failed or `seconds` passed first.
    bool Fill(double seconds);
    // From here on they are served on a thread of their own.
    void KeepOn() { Begin(0); }
    std::vector<RoomCode> Codes() const;

    int OnEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) override;

private:
    struct Seat {
        int index;  // rooms' hosts are even, their guests odd
        lws* wsi = nullptr;
        OutgoingFrames outgoing;
        RoomCode code{};
        uint32_t sent = 0;   // ticks sent
        uint32_t heard = 0;  // ticks heard from the other seat
    };
    void OnStart() override {}
    void Open(Seat& seat);
    void Receive(Seat& seat, std::span<const uint8_t> bytes);
    void SendMore(Seat& seat);
    bool Full() const;

    std::vector<Seat> seats_;
    uint32_t ticks_;
    int port_;
    bool failed_ = false;
};
