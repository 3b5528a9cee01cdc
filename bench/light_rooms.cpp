#include "bench/light_rooms.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>

#include "protocol/wire.h"

namespace {

constexpr int kConnectingAtOnce = 100;
constexpr uint32_t kPredictionTicks = 20;
constexpr int kWakeMs = 2;

}  // namespace

LightRooms::LightRooms(int rooms, int port, InputHeard heard)
    : clients_(2 * rooms), port_(port), heard_(std::move(heard)) {
    for (int i = 0; i < 2 * rooms; ++i)
        clients_[i].index = i;
}

void LightRooms::ConnectMore() {
    while (next_ < clients_.size() && connecting_ < kConnectingAtOnce) {
        const size_t half = clients_.size() / 2;
        LightClient& client = clients_[next_ < half ? 2 * next_ : 2 * (next_ - half) + 1];
        if (client.index % 2 && !clients_[client.index - 1].seated) return;
        ++next_;
        ++connecting_;
        if (!Connect(context, port_, "127.0.0.1", &client, &client.wsi)) {
            Fail(client);
            --connecting_;
        }
    }
}

// Each client sends at its own point of the 16 ms: the slots due since the last call.
void LightRooms::SendDue(int64_t now) {
    const int64_t slot = (now - startUs_) / 1000;
    for (; nextSlot_ <= slot; ++nextSlot_)
        for (size_t i = static_cast<size_t>(nextSlot_ % kTickMs); i < clients_.size(); i += kTickMs)
            SendTick(clients_[i]);
}

void LightRooms::StartSending() {
    startUs_ = NowUs();
    nextSlot_ = 0;
    sending_ = true;
}

bool LightRooms::AllHeard() const {
    for (size_t i = 0; i < clients_.size(); ++i)
        if (clients_[i].heard < clients_[i ^ 1].sent) return false;
    return true;
}

int LightRooms::OnEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) {
    auto* client = static_cast<LightClient*>(user);
    switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED: {
            const int on = 1;
            setsockopt(lws_get_socket_fd(wsi), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            client->outgoing.Queue(wsi, SeatOpening(client->index, clients_[client->index & ~1].code));
            return 0;
        }
        case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
            SendDue(NowUs());
            return 0;
        case LWS_CALLBACK_CLIENT_RECEIVE:
            Receive(*client, std::span(static_cast<const uint8_t*>(in), length));
            return 0;
        case LWS_CALLBACK_CLIENT_WRITEABLE:
            return client->outgoing.Write(wsi);
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            std::fprintf(stderr, "client %d: %s\n", client->index, in ? static_cast<const char*>(in) : "failed");
            Fail(*client);
            --connecting_;
            return 0;
        case LWS_CALLBACK_CLIENT_CLOSED:
            if (!stopping_) Fail(*client);
            return 0;
        default:
            return 0;
    }
}

void LightRooms::Fail(LightClient& client) {
    if (!client.failed) ++failed_;
    client.failed = true;
}

void LightRooms::SendTick(LightClient& client) {
    // Like a player's program, it holds when it runs its prediction window past the other side.
    if (!sending_ || !client.seated || client.sent >= client.heard + kPredictionTicks) return;
    client.sentUs[client.sent % client.sentUs.size()] = NowUs();
    client.outgoing.Queue(client.wsi, InputsMessage{static_cast<uint8_t>(client.index % 2), client.sent,
                                                    client.sent, {HeldDirection(client.sent)}});
    ++client.sent;
}

void LightRooms::Receive(LightClient& client, std::span<const uint8_t> bytes) {
    Message message;
    if (Decode(bytes, &message) != ERR_NONE) return Fail(client);
    if (const auto* inputs = std::get_if<InputsMessage>(&message)) {
        if (inputs->seat == client.index % 2) return;
        if (inputs->firstTick != client.heard) ++client.outOfOrder;
        client.heard = inputs->firstTick + static_cast<uint32_t>(inputs->inputs.size());
        const int64_t now = NowUs();
        const LightClient& sender = clients_[client.index ^ 1];
        const int64_t sentUs = sender.sentUs[(client.heard - 1) % sender.sentUs.size()];
        heard_(client.index, static_cast<double>(now - sentUs), now);
    } else if (const auto* welcome = std::get_if<WelcomeMessage>(&message)) {
        client.code = welcome->code;
        client.seated = true;
        ++seated_;
        --connecting_;
        ConnectMore();
    } else if (std::holds_alternative<ErrorMessage>(message)) {
        std::fprintf(stderr, "client %d: error %d\n", client.index, std::get<ErrorMessage>(message).reason);
        Fail(client);
    }
}

Ticker::Ticker(lws_context* context)
    : thread_([this, context] {
          while (!stop_) {
              std::this_thread::sleep_for(std::chrono::milliseconds(kWakeMs));
              lws_cancel_service(context);
          }
      }) {}

Ticker::~Ticker() {
    stop_ = true;
    thread_.join();
}
