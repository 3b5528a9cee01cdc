#include "bench/watch_flood.h"

#include "bench/report.h"

namespace {

// A few past the room's cap of spectators, as one client's connections at once.
constexpr int kWatchersAtOnce = 40;

}  // namespace

WatchFlood::WatchFlood(const RoomCode& room, int port)
    : room_(room), port_(port), watchers_(kWatchersAtOnce), startUs_(NowUs()) {
    fates_.Expect(kRefusedAtUpgrade);
    fates_.Expect(Refused(ERR_TOO_MANY_WATCHES));
    Begin(kAttackerNiceness);
}

void WatchFlood::OnTimer() {
    const std::string source = LoopbackAddress(WATCH_FLOOD, 0);
    for (Asking& watcher : watchers_) {
        if (watcher.wsi) continue;
        watcher = Asking();
        watcher.startUs = NowUs();
        if (!Connect(context(), port_, source.c_str(), &watcher, &watcher.wsi)) fates_.Count("not opened");
    }
}

int WatchFlood::OnEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) {
    auto* watcher = static_cast<Asking*>(user);
    if (Ending()) return 0;
    switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            watcher->outgoing.Queue(wsi, WatchMessage{room_});
            return 0;
        case LWS_CALLBACK_CLIENT_RECEIVE:
            return Receive(*watcher, std::span(static_cast<const uint8_t*>(in), length));
        case LWS_CALLBACK_CLIENT_WRITEABLE:
            return watcher->outgoing.Write(wsi);
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            fates_.Count(kRefusedAtUpgrade, SecondsSince(watcher->startUs));
            Ended(*watcher);
            return 0;
        case LWS_CALLBACK_CLIENT_CLOSED:
            if (!watcher->answered) fates_.Count(kClosedUnanswered, SecondsSince(watcher->startUs));
            Ended(*watcher);
            return 0;
        default:
            return 0;
    }
}

void WatchFlood::Ended(Asking& watcher) {
    watcher.wsi = nullptr;
    ++connections_;
    Schedule(1);
}

// Whatever the answer, the connection has had its use.
int WatchFlood::Receive(Asking& watcher, std::span<const uint8_t> bytes) {
    if (watcher.answered) return -1;
    watcher.answered = true;
    const double seconds = SecondsSince(watcher.startUs);
    if (Welcomed(bytes, fates_, seconds)) fates_.Count("welcomed, then closed", seconds);
    return -1;
}

std::string WatchFlood::Stop() {
    const double seconds = SecondsSince(startUs_);
    End();
    return Format("%.0f connections a second: ", connections_ / seconds) + fates_.Text();
}
