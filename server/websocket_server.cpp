#include "server/websocket_server.h"

#include <arpa/inet.h>
#include <libwebsockets.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/room_code.h"
#include "server/lobby.h"
#include "server/quick_match.h"
#include "server/redis_client.h"
#include "server/relay_times.h"
#include "server/seat_token.h"

namespace {

// A connection that lets this much pile up unread is dropped: its player can
// come back. Twice the log of the longest match, which a WELCOME sends at once.
constexpr size_t kLongestLogBytes =
    kSeats * (kMaxMatchTicks / kMaxInputsPerMessage + 1) * (kInputsHeaderBytes + kMaxInputsPerMessage);
constexpr size_t kMaxQueuedBytes = 2 * kLongestLogBytes;

// Quiet connections are pinged, and given up when no answer comes: a player
// whose network vanished is then away, and the seat waits for the rejoin.
const lws_retry_bo_t kIdlePolicy = {
    .retry_ms_table = nullptr,
    .retry_ms_table_count = 0,
    .conceal_count = 0,
    .secs_since_valid_ping = 10,
    .secs_since_valid_hangup = 25,
    .jitter_percent = 0,
};

volatile sig_atomic_t g_stop = 0;
volatile sig_atomic_t g_report = 0;
lws_context* g_context = nullptr;

void OnStopSignal(int) {
    g_stop = 1;
    lws_cancel_service(g_context);
}

void OnReportSignal(int) {
    g_report = 1;
    lws_cancel_service(g_context);
}

int64_t NowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t NowMs() { return NowUs() / 1000; }

lws_close_status CloseStatus(ErrorReason reason) {
    switch (reason) {
        case ERR_NONE: return LWS_CLOSE_STATUS_NORMAL;
        case ERR_TOO_LARGE: return LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE;
        default: return LWS_CLOSE_STATUS_POLICY_VIOLATION;
    }
}

// An IPv4 peer on an IPv6 socket reads as ::ffff:a.b.c.d; it is a.b.c.d.
std::string Plain(std::string address) {
    constexpr std::string_view kMapped = "::ffff:";
    if (address.starts_with(kMapped) && address.find('.') != std::string::npos) address.erase(0, kMapped.size());
    return address;
}

// So many connections need as many descriptors: the soft limit goes up to the hard one.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

class WebSocketServer : public Outbox {
public:
    WebSocketServer(const ServerOptions& options, std::vector<uint8_t> key)
        : options_(options),
          lobby_(*this, LobbySettings{
                            .rejoinMs = int64_t{options.rejoinSeconds} * 1000,
                            .random = [this] { return uint64_t{random_()} << 32 | random_(); },
                            .token = SeatTokens(std::move(key)),
                            .log = [](std::string_view line) {
                                std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
                            },
                            .limits = options.limits,
                        }) {}

    void Start(lws_context* context) {
        context_ = context;
        expiry_.server = this;
        if (options_.redis.empty()) return;
        redis_ = std::make_unique<RedisClient>(context, options_.redis);
        quickMatch_ = std::make_unique<QuickMatch>(
            context, *redis_, [this](ConnectionId connection, PairAnswer answer, const RoomCode& partner) {
                lobby_.Paired(connection, answer, partner, NowMs());
                ScheduleExpiry();
            });
        lobby_.SetMatchmaker(quickMatch_.get());
    }
    // Connections closing as the context goes are no players leaving.
    // Its timers and Redis go before the lws context.
    void Stop() {
        stopping_ = true;
        lws_sul_cancel(&expiry_.sul);
        if (redis_) redis_->Close();
        if (quickMatch_) quickMatch_->Stop();
    }
    size_t RoomCount() const { return lobby_.RoomCount(); }

    // Since the last report: how long the messages that came in took to go
    // out again, how many rooms and connections there are.
    void Report() {
        const RelayTimes::Summary times = relayTimes_.Take();
        std::printf("rolvo-server: %llu messages forwarded in a median of %lld us, 99th percentile %lld us, "
                    "longest %lld us; %zu rooms, %zu connections\n",
                    static_cast<unsigned long long>(times.count), static_cast<long long>(times.medianUs),
                    static_cast<long long>(times.p99Us), static_cast<long long>(times.longestUs),
                    lobby_.RoomCount(), connections_.size());
    }

    void Send(ConnectionId to, std::span<const uint8_t> message) override {
        const auto found = connections_.find(to);
        if (found == connections_.end() || found->second.closing) return;
        Connection& connection = found->second;
        if (connection.queuedBytes + message.size() > kMaxQueuedBytes) {
            connection.closing = true;
            connection.outgoing.clear();
            lws_set_timeout(connection.wsi, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
            return;
        }
        Frame& frame = connection.outgoing.emplace_back();
        frame.bytes.resize(LWS_PRE + message.size());
        std::memcpy(frame.bytes.data() + LWS_PRE, message.data(), message.size());
        frame.arrivalUs = arrivalUs_;
        connection.queuedBytes += message.size();
        lws_callback_on_writable(connection.wsi);
    }

    void Pending(ConnectionId) override {}

    void Close(ConnectionId connection, ErrorReason reason) override {
        const auto found = connections_.find(connection);
        if (found == connections_.end() || found->second.closing) return;
        found->second.closing = true;
        found->second.closeReason = reason;
        lws_callback_on_writable(found->second.wsi);
    }

    int OnEvent(lws* wsi, lws_callback_reasons reason, ConnectionId* id, void* in, size_t len) {
        switch (reason) {
            case LWS_CALLBACK_ESTABLISHED: {
                *id = nextId_++;
                connections_[*id].wsi = wsi;
                // Each message is a tick's input: it goes out at once, never held to fill a segment.
                const int on = 1;
                setsockopt(lws_get_socket_fd(wsi), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                lobby_.Connected(*id, ClientAddress(wsi), PathCode(wsi), NowMs());
                break;
            }
            case LWS_CALLBACK_RECEIVE:
                arrivalUs_ = NowUs();
                Receive(*id, wsi, static_cast<const uint8_t*>(in), len);
                arrivalUs_ = 0;
                break;
            case LWS_CALLBACK_SERVER_WRITEABLE:
                return Write(*id, wsi);
            case LWS_CALLBACK_CLOSED:
                connections_.erase(*id);
                if (!stopping_) lobby_.Disconnected(*id, NowMs());
                break;
            default:
                return lws_callback_http_dummy(wsi, reason, id, in, len);
        }
        ScheduleExpiry();
        return 0;
    }

private:
    struct Frame {
        std::vector<uint8_t> bytes;  // LWS_PRE bytes of room in front of the message
        int64_t arrivalUs;           // when the message it answers came in, or 0
    };
    struct Connection {
        lws* wsi = nullptr;
        std::vector<uint8_t> incoming;  // the message so far
        std::deque<Frame> outgoing;
        size_t queuedBytes = 0;
        bool closing = false;
        ErrorReason closeReason = ERR_NONE;
    };

    // lws calls back with the timer alone; the server rides along behind it.
    struct ExpiryTimer {
        lws_sorted_usec_list_t sul;
        WebSocketServer* server;
    };

    // The peer's address; behind the trusted proxy, the client the proxy
    // names last in X-Forwarded-For (any before it the client wrote itself).
    std::string ClientAddress(lws* wsi) const {
        char peer[64] = "";
        lws_get_peer_simple(wsi, peer, sizeof peer);
        std::string address = Plain(peer);
        const int length = lws_hdr_total_length(wsi, WSI_TOKEN_X_FORWARDED_FOR);
        if (options_.trustedProxy.empty() || address != options_.trustedProxy || length <= 0) return address;
        std::string forwarded(static_cast<size_t>(length) + 1, '\0');
        lws_hdr_copy(wsi, forwarded.data(), length + 1, WSI_TOKEN_X_FORWARDED_FOR);
        forwarded.resize(static_cast<size_t>(length));
        const size_t comma = forwarded.rfind(',');
        std::string last = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
        last.erase(0, last.find_first_not_of(' '));
        last.erase(last.find_last_not_of(' ') + 1);
        return last.empty() ? address : Plain(last);
    }

    // The room a path /play/CODE names; kNoRoomCode for any other path.
    static RoomCode PathCode(lws* wsi) {
        char path[64] = "";
        if (lws_hdr_copy(wsi, path, sizeof path, WSI_TOKEN_GET_URI) <= 0) return kNoRoomCode;
        constexpr std::string_view kPlay = "/play/";
        const std::string_view text = path;
        RoomCode code = kNoRoomCode;
        if (!text.starts_with(kPlay) || text.size() != kPlay.size() + code.size()) return kNoRoomCode;
        std::copy(text.begin() + kPlay.size(), text.end(), code.begin());
        return IsRoomCode(code) ? code : kNoRoomCode;
    }

    void Receive(ConnectionId id, lws* wsi, const uint8_t* data, size_t size) {
        Connection& connection = connections_.at(id);
        if (connection.closing) return;
        if (!lws_frame_is_binary(wsi)) return lobby_.Refuse(id, ERR_MALFORMED, NowMs());
        if (connection.incoming.size() + size > kMaxMessageBytes) return lobby_.Refuse(id, ERR_TOO_LARGE, NowMs());
        connection.incoming.insert(connection.incoming.end(), data, data + size);
        if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) > 0) return;
        const std::vector<uint8_t> message = std::move(connection.incoming);
        connection.incoming.clear();
        lobby_.Receive(id, message, arrivalUs_ / 1000);
    }

    // As many queued frames as the socket takes now: a connection that fell
    // behind catches up in one turn of the loop, not one turn a frame.
    int Write(ConnectionId id, lws* wsi) {
        Connection& connection = connections_.at(id);
        for (bool first = true; !connection.outgoing.empty() && (first || !lws_send_pipe_choked(wsi));
             first = false) {
            Frame& frame = connection.outgoing.front();
            const size_t size = frame.bytes.size() - LWS_PRE;
            if (lws_write(wsi, frame.bytes.data() + LWS_PRE, size, LWS_WRITE_BINARY) < static_cast<int>(size))
                return -1;
            if (frame.arrivalUs) relayTimes_.Add(NowUs() - frame.arrivalUs);
            connection.queuedBytes -= size;
            connection.outgoing.pop_front();
        }
        if (!connection.outgoing.empty()) {
            lws_callback_on_writable(wsi);
        } else if (connection.closing) {
            const char* text = ErrorText(connection.closeReason);
            lws_close_reason(wsi, CloseStatus(connection.closeReason),
                             reinterpret_cast<unsigned char*>(const_cast<char*>(text)), std::strlen(text));
            return -1;
        }
        return 0;
    }

    // Called after every event, so it touches the timer only when the next deadline moved.
    void ScheduleExpiry() {
        const int64_t deadline = lobby_.NextDeadline();
        if (deadline == scheduled_) return;
        scheduled_ = deadline;
        if (deadline < 0) {
            lws_sul_cancel(&expiry_.sul);
            return;
        }
        const int64_t wait = std::max<int64_t>(0, deadline - NowMs());
        lws_sul_schedule(context_, 0, &expiry_.sul, OnExpiry, wait * LWS_US_PER_MS);
    }

    static void OnExpiry(lws_sorted_usec_list_t* sul) {
        WebSocketServer* server = reinterpret_cast<ExpiryTimer*>(sul)->server;
        server->scheduled_ = -1;
        server->lobby_.Expire(NowMs());
        server->ScheduleExpiry();
    }

    const ServerOptions& options_;
    std::random_device random_;
    Lobby lobby_;
    std::unique_ptr<RedisClient> redis_;
    std::unique_ptr<QuickMatch> quickMatch_;
    lws_context* context_ = nullptr;
    ExpiryTimer expiry_{};
    int64_t scheduled_ = -1;  // the deadline the timer is set for, or -1
    std::unordered_map<ConnectionId, Connection> connections_;
    ConnectionId nextId_ = 1;
    bool stopping_ = false;
    int64_t arrivalUs_ = 0;  // while a message that came in is dealt with
    RelayTimes relayTimes_;
};

int OnLwsEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
    auto* server = static_cast<WebSocketServer*>(lws_context_user(lws_get_context(wsi)));
    return server->OnEvent(wsi, reason, static_cast<ConnectionId*>(user), in, len);
}

const lws_protocols kProtocols[] = {
    {"rolvo", OnLwsEvent, sizeof(ConnectionId), kMaxMessageBytes, 0, nullptr, 0},
    {RedisClient::kProtocolName, RedisClient::OnLwsEvent, 0, 0, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

// Types the page needs that lws does not know by itself; replay files laid
// beside it can be played with ?replay=NAME.
const lws_protocol_vhost_options kReplayType = {nullptr, nullptr, ".rlvr", "application/octet-stream"};
const lws_protocol_vhost_options kWasmType = {&kReplayType, nullptr, ".wasm", "application/wasm"};
const lws_protocol_vhost_options kMimeTypes = {&kWasmType, nullptr, ".wav", "audio/wav"};

}  // namespace

int Serve(const ServerOptions& options) {
    lws_set_log_level(LLL_ERR | LLL_WARN, nullptr);
    RaiseDescriptorLimit();

    std::vector<uint8_t> key = RandomKey();
    std::string keyError;
    if (!options.keyFile.empty() && !ReadKey(options.keyFile, &key, &keyError)) {
        std::fprintf(stderr, "rolvo-server: %s\n", keyError.c_str());
        return 1;
    }
    // lws takes the folder as it is given: an absolute path stays right whatever the working directory.
    char* webDir = options.webDir.empty() ? nullptr : realpath(options.webDir.c_str(), nullptr);
    if (!options.webDir.empty() && !webDir) {
        std::fprintf(stderr, "rolvo-server: cannot serve %s: %s\n", options.webDir.c_str(), std::strerror(errno));
        return 1;
    }
    lws_http_mount files{};
    files.mountpoint = "/";
    files.mountpoint_len = 1;
    files.origin = webDir;
    files.def = "index.html";
    files.extra_mimetypes = &kMimeTypes;
    files.origin_protocol = LWSMPRO_FILE;

    WebSocketServer server(options, std::move(key));
    lws_context_creation_info info{};
    info.port = options.port;
    // Rather an error at once than a server that waits for its address to appear.
    info.options = LWS_SERVER_OPTION_FAIL_UPON_UNABLE_TO_BIND;
    // lws binds an IPv4 address only on an IPv4 socket: on its IPv6 one it would listen on every address.
    in_addr ipv4;
    if (inet_pton(AF_INET, options.address.c_str(), &ipv4) == 1) info.options |= LWS_SERVER_OPTION_DISABLE_IPV6;
    info.iface = options.address.empty() ? nullptr : options.address.c_str();
    info.protocols = kProtocols;
    info.mounts = webDir ? &files : nullptr;
    info.retry_and_idle_policy = &kIdlePolicy;
    info.user = &server;
    info.server_string = "rolvo-server";
    lws_context* context = lws_create_context(&info);
    if (!context) {
        std::fprintf(stderr, "rolvo-server: cannot listen on %s port %d\n",
                     options.address.empty() ? "every address" : options.address.c_str(), options.port);
        std::free(webDir);
        return 1;
    }
    server.Start(context);
    g_context = context;
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    struct sigaction report {};
    report.sa_handler = OnReportSignal;
    sigaction(SIGUSR1, &report, nullptr);

    const int port = lws_get_vhost_listen_port(lws_get_vhost_by_name(context, "default"));
    const std::string host = options.address.empty()                            ? "localhost"
                             : options.address.find(':') == std::string::npos ? options.address
                                                                               : "[" + options.address + "]";
    std::printf("rolvo-server: listening on port %d (http://%s:%d/)%s%s\n", port, host.c_str(), port,
                webDir ? ", serving " : "", webDir ? webDir : "");
    while (!g_stop && lws_service(context, 0) >= 0) {
        if (g_report) {
            g_report = 0;
            server.Report();
        }
    }

    std::printf("rolvo-server: stopped with %zu rooms open\n", server.RoomCount());
    server.Stop();
    lws_context_destroy(context);
    std::free(webDir);
    return 0;
}
