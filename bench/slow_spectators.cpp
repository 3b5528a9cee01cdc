#include "bench/slow_spectators.h"

#include <sys/socket.h>

#include "bench/report.h"
#include "protocol/messages.h"

namespace {

// Well inside lws's 10 s between the server's PINGs and the 25 s it waits for an answer.
constexpr lws_usec_t kPongEveryUs = 5 * LWS_US_PER_SEC;
// The kernel doubles it and keeps to a minimum of its own.
constexpr int kReceiveBufferBytes = 1024;
const std::string kDropped = "dropped by the server, unread";

}  // namespace

SlowSpectators::SlowSpectators(int count, int perAddress, std::vector<RoomCode> rooms, int port)
    : spectators_(count), perAddress_(perAddress), rooms_(std::move(rooms)), port_(port) {
    fates_.Expect(kRefusedAtUpgrade);
    fates_.Expect(Refused(ERR_TOO_MANY_WATCHES));
    fates_.Expect(kDropped);
    Begin(kAttackerNiceness);
}

void SlowSpectators::OnStart() {
    for (size_t i = 0; i < spectators_.size(); ++i) {
        Spectator& spectator = spectators_[i];
        spectator.startUs = NowUs();
        const std::string source = LoopbackAddress(SLOW_SPECTATORS, static_cast<int>(i) / perAddress_);
        if (!Connect(context(), port_, source.c_str(), &spectator, &spectator.wsi)) fates_.Count("not opened");
    }
    Schedule(kPongEveryUs);
}

void SlowSpectators::OnTimer() {
    for (Spectator& spectator : spectators_) {
        if (!spectator.open || !spectator.welcomed) continue;
        spectator.pongDue = true;
        lws_callback_on_writable(spectator.wsi);
    }
    Schedule(kPongEveryUs);
}

int SlowSpectators::OnEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) {
    auto* spectator = static_cast<Spectator*>(user);
    if (Ending()) return 0;
    switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED: {
            spectator->open = true;
            setsockopt(lws_get_socket_fd(wsi), SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes,
                       sizeof kReceiveBufferBytes);
            const size_t index = static_cast<size_t>(spectator - spectators_.data());
            spectator->outgoing.Queue(wsi, WatchMessage{rooms_[index % rooms_.size()]});
            return 0;
        }
        case LWS_CALLBACK_CLIENT_RECEIVE:
            Receive(*spectator, wsi, std::span(static_cast<const uint8_t*>(in), length));
            return 0;
        case LWS_CALLBACK_CLIENT_WRITEABLE:
            return Write(*spectator, wsi);
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            fates_.Count(kRefusedAtUpgrade, SecondsSince(spectator->startUs));
            return 0;
        case LWS_CALLBACK_CLIENT_CLOSED:
            spectator->open = false;
            if (spectator->welcomed) {
                fates_.Count(kDropped, SecondsSince(spectator->startUs));
            } else if (!spectator->answered) {
                fates_.Count(kClosedUnanswered, SecondsSince(spectator->startUs));
            }
            return 0;
        default:
            return 0;
    }
}

// Its answer, then nothing: lws holds what else came in with it, and the rest stays in the kernel and the server.
void SlowSpectators::Receive(Spectator& spectator, lws* wsi, std::span<const uint8_t> bytes) {
    if (spectator.answered) return;
    spectator.answered = true;
    if (!Welcomed(bytes, fates_, SecondsSince(spectator.startUs))) return;
    fates_.Count("welcomed", SecondsSince(spectator.startUs));
    spectator.welcomed = true;
    lws_rx_flow_control(wsi, 0);
}

int SlowSpectators::Write(Spectator& spectator, lws* wsi) {
    if (spectator.outgoing.Write(wsi) < 0) return -1;
    if (!spectator.pongDue) return 0;
    spectator.pongDue = false;
    uint8_t pong[LWS_PRE];
    return lws_write(wsi, pong + LWS_PRE, 0, LWS_WRITE_PONG) < 0 ? -1 : 0;
}

std::string SlowSpectators::Stop() {
    End();
    for (const Spectator& spectator : spectators_)
        if (spectator.open && spectator.welcomed) fates_.Count("still open at the end, unread");
    return fates_.Text();
}
