#include "bench/idle_websockets.h"

#include <span>

#include "bench/report.h"
#include "protocol/wire.h"

IdleWebSockets::IdleWebSockets(int count, int perAddress, int port)
    : idle_(count), perAddress_(perAddress), port_(port) {
    fates_.Expect(kRefusedAtUpgrade);
    Begin(kAttackerNiceness);
}

void IdleWebSockets::OnStart() {
    for (size_t i = 0; i < idle_.size(); ++i) {
        idle_[i].startUs = NowUs();
        const std::string source = LoopbackAddress(IDLE_WEBSOCKETS, static_cast<int>(i) / perAddress_);
        if (!Connect(context(), port_, source.c_str(), &idle_[i], &idle_[i].wsi)) fates_.Count("not opened");
    }
}

int IdleWebSockets::OnEvent(lws*, lws_callback_reasons reason, void* user, void* in, size_t length) {
    auto* idle = static_cast<Idle*>(user);
    if (Ending()) return 0;
    switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            idle->open = true;
            idle->startUs = NowUs();
            return 0;
        case LWS_CALLBACK_CLIENT_RECEIVE: {
            Message message;
            if (Decode(std::span(static_cast<const uint8_t*>(in), length), &message) == ERR_NONE)
                if (const auto* error = std::get_if<ErrorMessage>(&message)) idle->error = error->reason;
            return 0;
        }
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            fates_.Count(kRefusedAtUpgrade, SecondsSince(idle->startUs));
            return 0;
        case LWS_CALLBACK_CLIENT_CLOSED:
            idle->open = false;
            fates_.Count("closed by the server" + (idle->error ? " with " + ErrorName(idle->error) : ""),
                         SecondsSince(idle->startUs));
            return 0;
        default:
            return 0;
    }
}

std::string IdleWebSockets::Stop() {
    End();
    for (const Idle& idle : idle_)
        if (idle.open) fates_.Count("still open at the end");
    return "upgraded: " + fates_.Text();
}
