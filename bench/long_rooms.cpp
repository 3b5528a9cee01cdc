#include "bench/long_rooms.h"

#include <algorithm>
#include <cstdio>

#include "bench/attacker.h"
#include "bench/report.h"
#include "protocol/wire.h"

LongRooms::LongRooms(int rooms, uint32_t ticks, int port)
    : seats_(2 * rooms), ticks_(ticks), port_(port) {
    for (int i = 0; i < 2 * rooms; ++i)
        seats_[i].index = i;
}

bool LongRooms::Fill(double seconds) {
    for (size_t i = 0; i < seats_.size(); i += 2)
        Open(seats_[i]);
    const int64_t deadline = NowUs() + static_cast<int64_t>(seconds * 1e6);
    while (!Full() && !failed_ && NowUs() < deadline)
        lws_service(context(), 0);
    return Full();
}

std::vector<RoomCode> LongRooms::Codes() const {
    std::vector<RoomCode> codes;
    for (size_t i = 0; i < seats_.size(); i += 2)
        codes.push_back(seats_[i].code);
    return codes;
}

bool LongRooms::Full() const {
    return std::all_of(seats_.begin(), seats_.end(),
                       [this](const Seat& seat) { return seat.sent == ticks_ && seat.heard == ticks_; });
}

void LongRooms::Open(Seat& seat) {
    const std::string source = LoopbackAddress(LONG_ROOMS, seat.index / 2);
    if (!Connect(context(), port_, source.c_str(), &seat, &seat.wsi)) failed_ = true;
}

int LongRooms::OnEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) {
    auto* seat = static_cast<Seat*>(user);
    switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            seat->outgoing.Queue(wsi, SeatOpening(seat->index, seats_[seat->index & ~1].code));
            return 0;
        case LWS_CALLBACK_CLIENT_RECEIVE:
            Receive(*seat, std::span(static_cast<const uint8_t*>(in), length));
            return 0;
        case LWS_CALLBACK_CLIENT_WRITEABLE:
            return seat->outgoing.Write(wsi);
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            std::fprintf(stderr, "long room seat %d: %s\n", seat->index, in ? static_cast<const char*>(in) : "failed");
            failed_ = true;
            return 0;
        case LWS_CALLBACK_CLIENT_CLOSED:
            if (Ending()) return 0;
            std::fprintf(stderr, "long room seat %d: closed by the server\n", seat->index);
            failed_ = true;
            return 0;
        default:
            return 0;
    }
}

void LongRooms::Receive(Seat& seat, std::span<const uint8_t> bytes) {
    Message message;
    if (Decode(bytes, &message) != ERR_NONE) {
        failed_ = true;
    } else if (const auto* welcome = std::get_if<WelcomeMessage>(&message)) {
        seat.code = welcome->code;
        if (seat.index % 2 == 0) Open(seats_[seat.index + 1]);
        SendMore(seat);
    } else if (const auto* inputs = std::get_if<InputsMessage>(&message)) {
        if (inputs->seat == seat.index % 2) return;
        seat.heard = std::max<uint32_t>(seat.heard, inputs->firstTick + static_cast<uint32_t>(inputs->inputs.size()));
        SendMore(seat);
    } else if (const auto* error = std::get_if<ErrorMessage>(&message)) {
        std::fprintf(stderr, "long room seat %d: %s\n", seat.index, ErrorName(error->reason).c_str());
        failed_ = true;
    }
}

// Up to the window's end, past what it heard from the other seat.
void LongRooms::SendMore(Seat& seat) {
    const uint32_t end = std::min(ticks_, seat.heard + kMaxTicksAhead);
    while (seat.sent < end) {
        const uint32_t count = std::min<uint32_t>(end - seat.sent, kMaxInputsPerMessage);
        InputsMessage inputs{static_cast<uint8_t>(seat.index % 2), seat.sent, seat.sent, {}};
        for (uint32_t tick = seat.sent; tick < seat.sent + count; ++tick)
            inputs.inputs.push_back(HeldDirection(tick));
        seat.outgoing.Queue(seat.wsi, inputs);
        seat.sent += count;
    }
}
