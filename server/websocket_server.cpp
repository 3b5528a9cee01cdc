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

#include "protocol/endpoint.h"
#include "protocol/replay_file.h"
#include "protocol/room_code.h"
#include "protocol/wire.h"
#include "server/address_key.h"
#include "server/connection_caps.h"
#include "server/connection_traffic.h"
#include "server/lobby.h"
#include "server/now.h"
#include "server/quick_match.h"
#include "server/redis_client.h"
#include "server/relay_times.h"
#include "server/seat_token.h"
#include "server/silent_connections.h"
#include "server/tcp_counters.h"
#include "server/web_folder.h"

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

// The kernel's send buffer of a connection (it keeps twice this, half for its
// own bookkeeping): a connection that stops reading pins no more than that,
// and a catch-up log waits in the lobby instead. It holds several of the
// largest messages, and the round trip's worth of a match, a few hundred
// bytes a second, many times over; behind the proxy, across a LAN, it does
// not slow the page's files either.
constexpr int kSendBufferBytes = 64 * 1024;
// What a connection that the lobby feeds takes at a time, once what it has
// been sent is in the kernel's buffer.
constexpr size_t kFeedBytes = 16 * 1024;
// Catch-up logs fed in one turn of the loop, to all connections together: a
// thousand spectators welcomed at once would otherwise hold the rooms' own
// messages up while each is written its share. Those left wait a turn.
constexpr size_t kFeedBytesPerTurn = 256 * 1024;
// Of a catch-up log, what goes out with the WELCOME, outside that budget: a
// few seconds of a match, so a spectator who comes early has it all at once.
constexpr size_t kFirstLogBytes = 4 * 1024;

// Connections accepted in one turn of the loop: a flood of them waits in the
// kernel's queue for the next turns, while the rooms' messages go on. As
// many that sent no request in time are closed in a turn.
constexpr int kAcceptsPerTurn = 32;
constexpr size_t kClosesPerTurn = 32;
// A connection's time to send its request, the page's or the WebSocket
// handshake (no more than its time to join a room). lws's own time-outs
// come later, so that they never close a burst at once.
constexpr int64_t kRequestWaitMs = 10000;
constexpr unsigned kLwsTimeoutSeconds = 2 * kRequestWaitMs / 1000;
// Descriptors kept for anything but connections (the standard streams, lws's
// own, Redis); each connection may hold a second one, a file it serves. With
// so many spare, accept never fails for want of one: lws 4.1.6 would log it
// and try again at once, turn after turn.
constexpr size_t kSpareDescriptors = 64;
constexpr size_t kDescriptorsPerConnection = 2;

// Every so often each connection's kernel counters are read.
constexpr int64_t kSweepMs = 1000;
// A spectator whose peer acknowledges nothing of what waits for it, this
// many sweeps in a row, has stopped reading: a player's program reads to
// play, but one spectator could otherwise pin its buffers forever, kept
// alive by PONGs it sends unasked.
constexpr int kStalledSweeps = 5;
// lws answers a WebSocket PING by itself and tells of neither PING nor PONG,
// so a flood of them would pass any count of messages. What a connection
// makes the server read beyond its messages (frame headers, PING, PONG,
// close) is held to this much a message of its allowance: a frame's header
// is at most 14 bytes, a control frame at most 131.
constexpr int64_t kFramingBytesPerMessage = 64;
constexpr int64_t kFramingBurstSeconds = 10;

constexpr char kIndexFile[] = "index.html";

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

lws_close_status CloseStatus(ErrorReason reason) {
    switch (reason) {
        case ERR_NONE: return LWS_CLOSE_STATUS_NORMAL;
        case ERR_TOO_LARGE: return LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE;
        default: return LWS_CLOSE_STATUS_POLICY_VIOLATION;
    }
}

// So many connections need as many descriptors: the soft limit goes up to
// the hard one. The connections the descriptors leave room for.
size_t RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur != limit.rlim_max) {
        const rlim_t wanted = limit.rlim_max;
        limit.rlim_cur = wanted;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) getrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit.rlim_cur > kSpareDescriptors ? (limit.rlim_cur - kSpareDescriptors) / kDescriptorsPerConnection : 0;
}

// The peer's address as text, for its key.
std::string SocketAddressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    }
    return text;
}

class WebSocketServer : public Outbox {
public:
    // `webDir`: the page's folder as a real path, or null.
    WebSocketServer(const ServerOptions& options, std::vector<uint8_t> key, size_t maxConnections, const char* webDir)
        : options_(options),
          webDir_(webDir ? webDir : ""),
          caps_(maxConnections, static_cast<size_t>(options.maxConnectionsPerAddress)),
          lobby_(*this, LobbySettings{
                            .rejoinMs = int64_t{options.rejoinSeconds} * 1000,
                            .random = [this] { return uint64_t{random_()} << 32 | random_(); },
                            .token = SeatTokens(std::move(key)),
                            .log = [](std::string_view line) {
                                std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
                            },
                            .limits = options.limits,
                            .firstLogBytes = kFirstLogBytes,
                        }) {}

    void Start(lws_context* context) {
        context_ = context;
        expiry_.server = this;
        sweep_.server = this;
        silence_.server = this;
        lws_sul_schedule(context_, 0, &sweep_.sul, OnSweep, kSweepMs * LWS_US_PER_MS);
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
        lws_sul_cancel(&sweep_.sul);
        lws_sul_cancel(&silence_.sul);
        if (redis_) redis_->Close();
        if (quickMatch_) quickMatch_->Stop();
    }
    size_t RoomCount() const { return lobby_.RoomCount(); }
    size_t MaxConnections() const { return caps_.total(); }

    // Between turns of the loop: listeners paused for the turn listen again.
    void EndTurn() {
        acceptedThisTurn_ = 0;
        fedThisTurn_ = 0;
        for (lws* listener : pausedListeners_)
            lws_rx_flow_control(listener, 1);
        pausedListeners_.clear();
    }

    // Since the last report: how long the messages that came in took to go
    // out again, how many connections were turned away by each cap; how many
    // rooms and connections there are (WebSocket ones, and all).
    void Report() {
        const RelayTimes::Summary times = relayTimes_.Take();
        const ConnectionCaps::Refusals refused = caps_.TakeRefusals();
        std::printf("rolvo-server: %llu messages forwarded in a median of %lld us, 99th percentile %lld us, "
                    "longest %lld us; %zu rooms, %zu connections (%zu in all); refused %llu connections "
                    "as too many, %llu as too many from one address\n",
                    static_cast<unsigned long long>(times.count), static_cast<long long>(times.medianUs),
                    static_cast<long long>(times.p99Us), static_cast<long long>(times.longestUs),
                    lobby_.RoomCount(), connections_.size(), caps_.held(),
                    static_cast<unsigned long long>(refused.total), static_cast<unsigned long long>(refused.address));
    }

    void Send(ConnectionId to, std::span<const uint8_t> message) override {
        const auto found = connections_.find(to);
        if (found == connections_.end() || found->second.closing) return;
        Connection& connection = found->second;
        if (connection.queuedBytes + message.size() > kMaxQueuedBytes) return Drop(connection);
        Frame& frame = connection.outgoing.emplace_back();
        frame.bytes.resize(LWS_PRE + message.size());
        std::memcpy(frame.bytes.data() + LWS_PRE, message.data(), message.size());
        frame.arrivalUs = arrivalUs_;
        connection.queuedBytes += message.size();
        lws_callback_on_writable(connection.wsi);
    }

    void Pending(ConnectionId id) override {
        const auto found = connections_.find(id);
        if (found == connections_.end() || found->second.closing) return;
        found->second.pending = true;
        lws_callback_on_writable(found->second.wsi);
    }

    void Close(ConnectionId connection, ErrorReason reason) override {
        const auto found = connections_.find(connection);
        if (found == connections_.end() || found->second.closing) return;
        found->second.closing = true;
        found->second.closeReason = reason;
        lws_callback_on_writable(found->second.wsi);
    }

    int OnEvent(lws* wsi, lws_callback_reasons reason, ConnectionId* id, void* in, size_t len) {
        switch (reason) {
            case LWS_CALLBACK_FILTER_NETWORK_CONNECTION:
                return Admit(wsi, *static_cast<const lws_filter_network_conn_args*>(static_cast<void*>(id)));
            case LWS_CALLBACK_SERVER_NEW_CLIENT_INSTANTIATED:
                if (lws_get_socket_fd(wsi) == admitted_.fd) {
                    caps_.Hold(wsi, admitted_.address);
                    silent_.Opened(wsi, NowMs());
                    ScheduleSilence();
                }
                admitted_ = {};
                return 0;
            case LWS_CALLBACK_WSI_DESTROY:
                caps_.Release(wsi);
                silent_.Heard(wsi);
                return 0;
            case LWS_CALLBACK_FILTER_HTTP_CONNECTION:
                silent_.Heard(wsi);
                return ServesOutside(wsi, static_cast<const char*>(in));
            case LWS_CALLBACK_HTTP_CONFIRM_UPGRADE:
                silent_.Heard(wsi);
                if (SpeaksVersion13(wsi)) return 0;
                lws_return_http_status(wsi, HTTP_STATUS_BAD_REQUEST, nullptr);
                return 1;
            case LWS_CALLBACK_ESTABLISHED: {
                *id = nextId_++;
                Connection& connection = connections_[*id];
                connection.wsi = wsi;
                // Each message is a tick's input: it goes out at once, never held to fill a segment.
                const int on = 1;
                setsockopt(lws_get_socket_fd(wsi), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                connection.traffic = ConnectionTraffic(
                    ReadTcpCounters(lws_get_socket_fd(wsi)).value_or(TcpCounters{}), FramingAllowed());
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
        bool pending = false;  // the lobby holds more for it, to Feed
        ConnectionTraffic traffic{TcpCounters{}, {}};
    };

    // lws calls back with the timer alone; the server rides along behind it.
    struct Timer {
        lws_sorted_usec_list_t sul;
        WebSocketServer* server;
    };

    // A connection that does not read what it is sent would not read why it
    // goes either: it is let go at once, and the lobby hears so as it closes.
    static void Drop(Connection& connection) {
        connection.closing = true;
        connection.outgoing.clear();
        lws_set_timeout(connection.wsi, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
    }

    bool FromTrustedProxy(std::string_view peer) const {
        return !options_.trustedProxy.empty() && PlainAddress(peer) == options_.trustedProxy;
    }

    // A new connection, before lws reads from it: refused past a cap, else
    // given its send buffer while it is empty.
    int Admit(lws* listener, const lws_filter_network_conn_args& connection) {
        const std::string peer = SocketAddressText(connection.cli_addr);
        const std::string address = AddressKey(peer).value_or(peer);
        if (caps_.Admit(address, !FromTrustedProxy(peer)) != ConnectionCaps::ADMITTED) return 1;
        const int size = kSendBufferBytes;
        setsockopt(connection.accept_fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        admitted_ = {connection.accept_fd, address};
        if (++acceptedThisTurn_ == kAcceptsPerTurn) {
            lws_rx_flow_control(listener, 0);
            pausedListeners_.push_back(listener);
        }
        return 0;
    }

    // The peer's address key; behind the trusted proxy, the client's that the
    // proxy names last in X-Forwarded-For (any before it the client wrote itself).
    std::string ClientAddress(lws* wsi) const {
        char peerText[INET6_ADDRSTRLEN + 8] = "";
        lws_get_peer_simple(wsi, peerText, sizeof peerText);
        const std::string peer = peerText;
        const std::string address = AddressKey(peer).value_or(peer);
        const int length = lws_hdr_total_length(wsi, WSI_TOKEN_X_FORWARDED_FOR);
        if (!FromTrustedProxy(peer) || length <= 0) return address;
        std::string forwarded(static_cast<size_t>(length) + 1, '\0');
        lws_hdr_copy(wsi, forwarded.data(), length + 1, WSI_TOKEN_X_FORWARDED_FOR);
        forwarded.resize(static_cast<size_t>(length));
        const size_t comma = forwarded.rfind(',');
        std::string last = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
        last.erase(0, last.find_first_not_of(' '));
        last.erase(last.find_last_not_of(' ') + 1);
        return AddressKey(last).value_or(address);
    }

    // A request for a file whose real path, once links are followed, is
    // outside the page's folder is turned away.
    int ServesOutside(lws* wsi, const char* path) const {
        if (webDir_.empty() || !path || InsideFolder(webDir_, path, kIndexFile)) return 0;
        lws_return_http_status(wsi, HTTP_STATUS_NOT_FOUND, nullptr);
        return 1;
    }

    // RFC 6455's version, the one every browser speaks; lws would take others.
    static bool SpeaksVersion13(lws* wsi) {
        char version[8] = "";
        return lws_hdr_copy(wsi, version, sizeof version, WSI_TOKEN_VERSION) > 0 && std::string_view(version) == "13";
    }

    // The room a path /play/CODE names; kNoRoomCode for any other path.
    static RoomCode PathCode(lws* wsi) {
        char path[64] = "";
        if (lws_hdr_copy(wsi, path, sizeof path, WSI_TOKEN_GET_URI) <= 0) return kNoRoomCode;
        constexpr std::string_view kPlay = kPlayPath;
        const std::string_view text = path;
        RoomCode code = kNoRoomCode;
        if (!text.starts_with(kPlay) || text.size() != kPlay.size() + code.size()) return kNoRoomCode;
        std::copy(text.begin() + kPlay.size(), text.end(), code.begin());
        return IsRoomCode(code) ? code : kNoRoomCode;
    }

    void Receive(ConnectionId id, lws* wsi, const uint8_t* data, size_t size) {
        Connection& connection = connections_.at(id);
        if (connection.closing) return;
        connection.traffic.Payload(size);
        if (!lws_frame_is_binary(wsi)) return lobby_.Refuse(id, ERR_MALFORMED, NowMs());
        if (connection.incoming.size() + size > kMaxMessageBytes) return lobby_.Refuse(id, ERR_TOO_LARGE, NowMs());
        connection.incoming.insert(connection.incoming.end(), data, data + size);
        if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) > 0) return;
        const std::vector<uint8_t> message = std::move(connection.incoming);
        connection.incoming.clear();
        lobby_.Receive(id, message, arrivalUs_ / 1000);
    }

    // As many queued frames as the socket takes now: a connection that fell
    // behind catches up in one turn of the loop, not one turn a frame. What
    // the lobby holds back comes a piece at a time once the queue is out,
    // so no more of it waits than the socket's buffer holds.
    int Write(ConnectionId id, lws* wsi) {
        Connection& connection = connections_.at(id);
        for (bool first = true;; first = false) {
            if (connection.outgoing.empty() && connection.pending && !connection.closing &&
                fedThisTurn_ < kFeedBytesPerTurn && (first || !lws_send_pipe_choked(wsi))) {
                fedThisTurn_ += kFeedBytes;
                connection.pending = lobby_.Feed(id, kFeedBytes);
            }
            if (connection.outgoing.empty() || (!first && lws_send_pipe_choked(wsi))) break;
            Frame& frame = connection.outgoing.front();
            const size_t size = frame.bytes.size() - LWS_PRE;
            if (lws_write(wsi, frame.bytes.data() + LWS_PRE, size, LWS_WRITE_BINARY) < static_cast<int>(size))
                return -1;
            if (frame.arrivalUs) relayTimes_.Add(NowUs() - frame.arrivalUs);
            connection.queuedBytes -= size;
            connection.outgoing.pop_front();
        }
        if (!connection.outgoing.empty() || (connection.pending && !connection.closing)) {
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
        WebSocketServer* server = reinterpret_cast<Timer*>(sul)->server;
        server->scheduled_ = -1;
        server->lobby_.Expire(NowMs());
        server->ScheduleExpiry();
    }

    // The silence timer stands at the oldest connection's deadline, or, while
    // more are overdue, at the next turn.
    void ScheduleSilence() {
        if (silenceScheduled_ || silent_.NextDeadline() < 0) return;
        silenceScheduled_ = true;
        const int64_t wait = std::max<int64_t>(1, silent_.NextDeadline() - NowMs());
        lws_sul_schedule(context_, 0, &silence_.sul, OnSilence, wait * LWS_US_PER_MS);
    }

    static void OnSilence(lws_sorted_usec_list_t* sul) {
        WebSocketServer* server = reinterpret_cast<Timer*>(sul)->server;
        server->silenceScheduled_ = false;
        for (const void* connection : server->silent_.Overdue(NowMs(), kClosesPerTurn))
            lws_set_timeout(static_cast<lws*>(const_cast<void*>(connection)), PENDING_TIMEOUT_USER_OK,
                            LWS_TO_KILL_ASYNC);
        server->ScheduleSilence();
    }

    FramingAllowance FramingAllowed() const {
        const int64_t perSecond = int64_t{options_.limits.messagesPerSecond} * kFramingBytesPerMessage;
        return {.bytesPerSecond = perSecond, .burstBytes = perSecond * kFramingBurstSeconds};
    }

    // Each connection's kernel counters against the rules that go by them.
    void Sweep() {
        const int64_t now = NowMs();
        const int64_t elapsed = now - sweptAt_;
        sweptAt_ = now;
        std::vector<std::pair<ConnectionId, ErrorReason>> broken;
        for (auto& [id, connection] : connections_) {
            if (connection.closing) continue;
            const auto counters = ReadTcpCounters(lws_get_socket_fd(connection.wsi));
            if (!counters) continue;
            const ConnectionTraffic::Verdict verdict =
                connection.traffic.Sweep(*counters, elapsed, !connection.outgoing.empty());
            if (verdict.tooMuchFraming) {
                broken.emplace_back(id, ERR_TOO_MANY_MESSAGES);
            } else if (verdict.stalledSweeps >= kStalledSweeps && Watches(id)) {
                broken.emplace_back(id, ERR_NONE);
            }
        }
        for (const auto& [id, reason] : broken) {
            if (reason != ERR_NONE) {
                lobby_.Refuse(id, reason, now);
                continue;
            }
            Drop(connections_.at(id));
        }
        ScheduleExpiry();
    }

    bool Watches(ConnectionId id) const {
        const auto place = lobby_.PlaceOf(id);
        return place && place->seat == kSpectatorSeat;
    }

    static void OnSweep(lws_sorted_usec_list_t* sul) {
        WebSocketServer* server = reinterpret_cast<Timer*>(sul)->server;
        server->Sweep();
        lws_sul_schedule(server->context_, 0, &server->sweep_.sul, OnSweep, kSweepMs * LWS_US_PER_MS);
    }

    const ServerOptions& options_;
    const std::string webDir_;
    ConnectionCaps caps_;
    struct {
        int fd = -1;
        std::string address;
    } admitted_;  // between its filter and its instantiation
    int acceptedThisTurn_ = 0;
    size_t fedThisTurn_ = 0;  // of kFeedBytesPerTurn
    std::vector<lws*> pausedListeners_;
    int64_t sweptAt_ = NowMs();
    Timer sweep_{};
    SilentConnections silent_{std::min(kRequestWaitMs, options_.limits.joinMs)};
    Timer silence_{};
    bool silenceScheduled_ = false;
    std::random_device random_;
    Lobby lobby_;
    std::unique_ptr<RedisClient> redis_;
    std::unique_ptr<QuickMatch> quickMatch_;
    lws_context* context_ = nullptr;
    Timer expiry_{};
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
    {kSubprotocol, OnLwsEvent, sizeof(ConnectionId), kMaxMessageBytes, 0, nullptr, 0},
    {RedisClient::kProtocolName, RedisClient::OnLwsEvent, 0, 0, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

// Types the page needs that lws does not know by itself (lws refuses a file
// of a type it does not know); replay files laid beside it can be played
// with ?replay=NAME, and the manifest lets a browser install the page.
const lws_protocol_vhost_options kReplayType = {nullptr, nullptr, kReplayExtension, "application/octet-stream"};
const lws_protocol_vhost_options kManifestType = {&kReplayType, nullptr, ".webmanifest", "application/manifest+json"};
const lws_protocol_vhost_options kWasmType = {&kManifestType, nullptr, ".wasm", "application/wasm"};
const lws_protocol_vhost_options kMimeTypes = {&kWasmType, nullptr, ".wav", "audio/wav"};

}  // namespace

int Serve(const ServerOptions& options) {
    lws_set_log_level(LLL_ERR | LLL_WARN, nullptr);
    const size_t maxConnections = std::min(static_cast<size_t>(options.maxConnections), RaiseDescriptorLimit());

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
    files.def = kIndexFile;
    files.extra_mimetypes = &kMimeTypes;
    files.origin_protocol = LWSMPRO_FILE;

    WebSocketServer server(options, std::move(key), maxConnections, webDir);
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
    info.timeout_secs = kLwsTimeoutSeconds;
    info.timeout_secs_ah_idle = kLwsTimeoutSeconds;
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
    std::printf("rolvo-server: listening on port %d (http://%s:%d/)%s%s, at most %zu connections\n", port,
                host.c_str(), port, webDir ? ", serving " : "", webDir ? webDir : "", server.MaxConnections());
    while (!g_stop && lws_service(context, 0) >= 0) {
        server.EndTurn();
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
