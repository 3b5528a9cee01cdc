#include "bench/newcomers.h"

#include <algorithm>
#include <span>

#include "bench/report.h"
#include "protocol/room_code.h"

namespace {

constexpr lws_usec_t kEveryUs = LWS_US_PER_SEC / 2;

}  // namespace

Newcomers::Newcomers(int port) : port_(port) { Begin(0); }

void Newcomers::OnTimer() {
    Asking& newcomer = newcomers_.emplace_back();
    newcomer.startUs = NowUs();
    if (!Connect(context(), port_, LoopbackAddress(NEWCOMERS, 0).c_str(), &newcomer, &newcomer.wsi))
        others_.Count("not opened");
    Schedule(kEveryUs);
}

int Newcomers::OnEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) {
    auto* newcomer = static_cast<Asking*>(user);
    if (Ending()) return 0;
    switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            newcomer->outgoing.Queue(wsi, HostMessage{kNoRoomCode});
            return 0;
        case LWS_CALLBACK_CLIENT_RECEIVE:
            if (newcomer->answered) return 0;
            newcomer->answered = true;
            if (Welcomed(std::span(static_cast<const uint8_t*>(in), length), others_,
                         SecondsSince(newcomer->startUs))) {
                waitsMs_.push_back(static_cast<double>(NowUs() - newcomer->startUs) / 1e3);
                // Its room ends at once rather than waiting for it as for a dropped player.
                newcomer->outgoing.Queue(wsi, LeaveMessage{});
            }
            return 0;
        case LWS_CALLBACK_CLIENT_WRITEABLE:
            return newcomer->outgoing.Write(wsi);
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            others_.Count(kRefusedAtUpgrade, SecondsSince(newcomer->startUs));
            newcomer->answered = true;
            return 0;
        case LWS_CALLBACK_CLIENT_CLOSED:
            if (!newcomer->answered) others_.Count(kClosedUnanswered, SecondsSince(newcomer->startUs));
            newcomer->answered = true;
            return 0;
        default:
            return 0;
    }
}

std::string Newcomers::Stop() {
    End();
    for (const Asking& newcomer : newcomers_)
        if (!newcomer.answered) others_.Count("no answer by the end");
    std::string text = Format("%zu of %zu had their room", waitsMs_.size(), newcomers_.size());
    if (!waitsMs_.empty())
        text += Format(", in %.1f ms (at most %.1f)", Median(waitsMs_),
                       *std::max_element(waitsMs_.begin(), waitsMs_.end()));
    return others_.Empty() ? text : text + "; " + others_.Text();
}
