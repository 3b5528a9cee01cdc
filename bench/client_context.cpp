#include "bench/client_context.h"

#include <sys/resource.h>
#include <unistd.h>

#include <variant>

#include "protocol/endpoint.h"
#include "protocol/room_code.h"
#include "protocol/wire.h"

namespace {

int OnLwsEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) {
    auto* events = static_cast<ClientEvents*>(lws_context_user(lws_get_context(wsi)));
    return events ? events->OnEvent(wsi, reason, user, in, length) : 0;
}

const lws_protocols kProtocols[] = {
    {kSubprotocol, OnLwsEvent, 0, kMaxMessageBytes, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

}  // namespace

unsigned int RaiseOpenFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    return static_cast<unsigned int>(limit.rlim_cur);
}

lws_context* CreateClientContext(ClientEvents& events) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = kProtocols;
    info.user = &events;
    info.fd_limit_per_thread = static_cast<unsigned int>(limit.rlim_cur);
    return lws_create_context(&info);
}

bool Connect(lws_context* context, int port, const char* source, void* user, lws** wsi) {
    lws_client_connect_info info{};
    info.context = context;
    info.address = "127.0.0.1";
    info.port = port;
    info.path = kPlayPath;
    info.host = "127.0.0.1";
    info.origin = "127.0.0.1";
    info.protocol = kSubprotocol;
    info.local_protocol_name = kSubprotocol;
    info.iface = source;
    info.userdata = user;
    info.pwsi = wsi;
    return lws_client_connect_via_info(&info) != nullptr;
}

TickInput HeldDirection(uint32_t tick) { return {static_cast<uint8_t>(tick / 12 % (NONE + 1)), 0}; }

Message SeatOpening(int index, const RoomCode& hostsRoom) {
    if (index % 2 == 0) return HostMessage{kNoRoomCode};
    return JoinMessage{hostsRoom};
}

void OutgoingFrames::Queue(lws* wsi, const Message& message) {
    std::vector<uint8_t>& frame = frames_.emplace_back(LWS_PRE);
    Encode(message, &frame);
    lws_callback_on_writable(wsi);
}

int OutgoingFrames::Write(lws* wsi) {
    for (bool first = true; !frames_.empty() && (first || !lws_send_pipe_choked(wsi)); first = false) {
        std::vector<uint8_t>& frame = frames_.front();
        const size_t size = frame.size() - LWS_PRE;
        if (lws_write(wsi, frame.data() + LWS_PRE, size, LWS_WRITE_BINARY) < static_cast<int>(size)) return -1;
        frames_.pop_front();
    }
    if (!frames_.empty()) lws_callback_on_writable(wsi);
    return 0;
}

ServiceThread::ServiceThread(lws_context* context, int niceness, std::function<void()> first)
    : context_(context), thread_([this, niceness, first = std::move(first)] {
          if (niceness) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness);
          if (first) first();
          while (!stop_ && lws_service(context_, 0) >= 0) {
          }
      }) {}

ServiceThread::~ServiceThread() {
    stop_ = true;
    lws_cancel_service(context_);
    thread_.join();
}

ClientLoop::ClientLoop() : context_(CreateClientContext(*this)) { timer_.loop = this; }

ClientLoop::~ClientLoop() { End(); }

void ClientLoop::Begin(int niceness) {
    service_ = std::make_unique<ServiceThread>(context_, niceness, [this] { OnStart(); });
}

void ClientLoop::End() {
    if (!context_) return;
    service_.reset();
    ending_ = true;
    lws_sul_cancel(&timer_.sul);
    lws_context_destroy(context_);
    context_ = nullptr;
}

void ClientLoop::Schedule(lws_usec_t us) { lws_sul_schedule(context_, 0, &timer_.sul, OnLwsTimer, us); }

void ClientLoop::OnLwsTimer(lws_sorted_usec_list_t* sul) { reinterpret_cast<Timer*>(sul)->loop->OnTimer(); }
