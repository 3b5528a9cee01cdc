#include "bench/ping_flood.h"

#include "bench/report.h"
#include "protocol/room_code.h"

namespace {

// Enough to fill the socket, few enough that lws reads the PONGs in between.
constexpr int kPingsAWrite = 64;
constexpr size_t kPingBytes = 8;
const std::string kClosed = "closed by the server";

}  // namespace

PingFlood::PingFlood(int port) : port_(port), startUs_(NowUs()) {
    fates_.Expect(kClosed);
    Begin(kAttackerNiceness);
}

void PingFlood::OnTimer() {
    openedUs_ = NowUs();
    welcomed_ = false;
    outgoing_ = OutgoingFrames();
    if (!Connect(context(), port_, LoopbackAddress(PING_FLOOD, 0).c_str(), nullptr, &wsi_)) fates_.Count("not opened");
}

int PingFlood::OnEvent(lws* wsi, lws_callback_reasons reason, void*, void*, size_t) {
    if (Ending()) return 0;
    switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            outgoing_.Queue(wsi, HostMessage{kNoRoomCode});
            return 0;
        case LWS_CALLBACK_CLIENT_RECEIVE:
            // Its WELCOME (an ERROR comes before the close): the flood may begin.
            welcomed_ = true;
            lws_callback_on_writable(wsi);
            return 0;
        case LWS_CALLBACK_CLIENT_RECEIVE_PONG:
            ++pongs_;
            return 0;
        case LWS_CALLBACK_CLIENT_WRITEABLE:
            return Write(wsi);
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        case LWS_CALLBACK_CLIENT_CLOSED:
            fates_.Count(reason == LWS_CALLBACK_CLIENT_CLOSED ? kClosed : kRefusedAtUpgrade, SecondsSince(openedUs_));
            wsi_ = nullptr;
            Schedule(1);
            return 0;
        default:
            return 0;
    }
}

int PingFlood::Write(lws* wsi) {
    if (outgoing_.Write(wsi) < 0) return -1;
    if (!welcomed_) return 0;
    uint8_t ping[LWS_PRE + kPingBytes] = {};
    for (int i = 0; i < kPingsAWrite && !lws_send_pipe_choked(wsi); ++i, ++pings_)
        if (lws_write(wsi, ping + LWS_PRE, kPingBytes, LWS_WRITE_PING) < static_cast<int>(kPingBytes)) return -1;
    lws_callback_on_writable(wsi);
    return 0;
}

std::string PingFlood::Stop() {
    const double seconds = SecondsSince(startUs_);
    End();
    return Format("%.0f PINGs a second, %.0f PONGs a second back", static_cast<double>(pings_) / seconds,
                  static_cast<double>(pongs_) / seconds) +
           "; of its connections, " + fates_.Text();
}
