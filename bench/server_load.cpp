// rolvo-server under load: 500 rooms of two light clients each (not the
// game: libwebsockets clients that speak the protocol) on this machine, each
// client sending one tick's input every 16 ms, spread over the 16 ms, for a
// minute; like a player's program, a client holds while it is 20 ticks past
// the last input it heard from the other side. The server's own figures say how long a message spends inside it
// between coming in and going out again; /proc says its processor share and
// memory. The clients check that every input arrives, in order, and time
// each from sender to receiver (the tick the protocol lets a sender put in
// INPUTS carries its send time here).
//
// Usage: rolvo_server_load SERVER [ROOMS [SECONDS]]
#include <libwebsockets.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/report.h"
#include "protocol/room_code.h"
#include "protocol/wire.h"
#include "server/server_process.h"

namespace {

constexpr int kTickMs = 16;
constexpr double kTargetP99Us = 5000;
constexpr int kConnectingAtOnce = 100;
constexpr uint32_t kPredictionTicks = 20;
constexpr int kWakeMs = 2;

int64_t NowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

struct LoadClient {
    int index;  // rooms' hosts are even, their guests odd
    lws* wsi = nullptr;
    std::deque<std::vector<uint8_t>> outgoing;  // each with LWS_PRE bytes of room in front
    RoomCode code{};
    bool seated = false;
    bool failed = false;
    uint32_t sent = 0;       // ticks sent
    uint32_t heard = 0;      // the peer's ticks received, in order
    uint64_t outOfOrder = 0;
};

class Load {
public:
    Load(int rooms, int port) : clients_(2 * rooms), port_(port) {
        for (int i = 0; i < 2 * rooms; ++i)
            clients_[i].index = i;
    }

    lws_context* context = nullptr;

    // The hosts first, then each guest once its host has a room.
    void ConnectMore() {
        while (next_ < clients_.size() && connecting_ < kConnectingAtOnce) {
            const size_t half = clients_.size() / 2;
            LoadClient& client = clients_[next_ < half ? 2 * next_ : 2 * (next_ - half) + 1];
            if (client.index % 2 && !clients_[client.index - 1].seated) return;
            ++next_;
            ++connecting_;
            lws_client_connect_info info{};
            info.context = context;
            info.address = "127.0.0.1";
            info.port = port_;
            info.path = "/play";
            info.host = "127.0.0.1";
            info.origin = "127.0.0.1";
            info.protocol = "rolvo";
            info.local_protocol_name = "rolvo";
            info.userdata = &client;
            info.pwsi = &client.wsi;
            if (!lws_client_connect_via_info(&info)) {
                Fail(client);
                --connecting_;
            }
        }
    }

    bool AllSeated() const { return seated_ == clients_.size(); }
    bool AnyFailed() const { return failed_ > 0; }


    // Each client sends at its own point of the 16 ms: the slots due since the last call.
    void SendDue(int64_t now) {
        const int64_t slot = (now - startUs_) / 1000;
        for (; nextSlot_ <= slot; ++nextSlot_)
            for (size_t i = static_cast<size_t>(nextSlot_ % kTickMs); i < clients_.size(); i += kTickMs)
                SendTick(clients_[i]);
    }
    void StartSending() {
        startUs_ = NowUs();
        nextSlot_ = 0;
        sending_ = true;
    }
    void StopSending() { sending_ = false; }
    bool Sending() const { return sending_; }
    bool AllHeard() const {
        for (size_t i = 0; i < clients_.size(); ++i)
            if (clients_[i].heard < clients_[i ^ 1].sent) return false;
        return true;
    }

    int OnEvent(lws* wsi, lws_callback_reasons reason, LoadClient* client, void* in, size_t length) {
        switch (reason) {
            case LWS_CALLBACK_CLIENT_ESTABLISHED: {
                const int on = 1;
                setsockopt(lws_get_socket_fd(wsi), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                if (client->index % 2 == 0) {
                    Queue(*client, HostMessage{kNoRoomCode});
                } else {
                    Queue(*client, JoinMessage{clients_[client->index - 1].code});
                }
                return 0;
            }
            case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
                SendDue(NowUs());
                return 0;
            case LWS_CALLBACK_CLIENT_RECEIVE:
                Receive(*client, std::span(static_cast<const uint8_t*>(in), length));
                return 0;
            case LWS_CALLBACK_CLIENT_WRITEABLE:
                return Write(*client, wsi);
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

    std::vector<double> latenciesUs;
    uint64_t OutOfOrder() const {
        uint64_t count = 0;
        for (const LoadClient& client : clients_)
            count += client.outOfOrder;
        return count;
    }
    uint64_t Sent() const {
        uint64_t count = 0;
        for (const LoadClient& client : clients_)
            count += client.sent;
        return count;
    }
    uint64_t Heard() const {
        uint64_t count = 0;
        for (const LoadClient& client : clients_)
            count += client.heard;
        return count;
    }
    void Stopping() { stopping_ = true; }

private:
    void Fail(LoadClient& client) {
        if (!client.failed) ++failed_;
        client.failed = true;
    }

    void Queue(LoadClient& client, const Message& message) {
        std::vector<uint8_t>& frame = client.outgoing.emplace_back(LWS_PRE);
        Encode(message, &frame);
        lws_callback_on_writable(client.wsi);
    }

    void SendTick(LoadClient& client) {
        // Like a player's program, it holds when it runs its prediction window past the other side.
        if (!sending_ || !client.seated || client.sent >= client.heard + kPredictionTicks) return;
        const uint8_t command = static_cast<uint8_t>(client.sent / 12 % (NONE + 1));
        Queue(client, InputsMessage{static_cast<uint8_t>(client.index % 2), static_cast<uint32_t>(NowUs()),
                                    client.sent, {{command, 0}}});
        ++client.sent;
    }

    int Write(LoadClient& client, lws* wsi) {
        for (bool first = true; !client.outgoing.empty() && (first || !lws_send_pipe_choked(wsi)); first = false) {
            std::vector<uint8_t>& frame = client.outgoing.front();
            const size_t size = frame.size() - LWS_PRE;
            if (lws_write(wsi, frame.data() + LWS_PRE, size, LWS_WRITE_BINARY) < static_cast<int>(size)) return -1;
            client.outgoing.pop_front();
        }
        if (!client.outgoing.empty()) lws_callback_on_writable(wsi);
        return 0;
    }

    void Receive(LoadClient& client, std::span<const uint8_t> bytes) {
        Message message;
        if (Decode(bytes, &message) != ERR_NONE) return Fail(client);
        if (const auto* inputs = std::get_if<InputsMessage>(&message)) {
            if (inputs->seat == client.index % 2) return;
            if (inputs->firstTick != client.heard) ++client.outOfOrder;
            client.heard = inputs->firstTick + static_cast<uint32_t>(inputs->inputs.size());
            latenciesUs.push_back(static_cast<double>(static_cast<uint32_t>(NowUs()) - inputs->senderTick));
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

    std::vector<LoadClient> clients_;
    int port_;
    size_t next_ = 0;
    int connecting_ = 0;
    int64_t startUs_ = 0;
    int64_t nextSlot_ = 0;
    bool sending_ = false;
    bool stopping_ = false;
    size_t seated_ = 0;
    size_t failed_ = 0;
};

int OnLwsEvent(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) {
    auto* load = static_cast<Load*>(lws_context_user(lws_get_context(wsi)));
    return load ? load->OnEvent(wsi, reason, static_cast<LoadClient*>(user), in, length) : 0;
}

const lws_protocols kProtocols[] = {
    {"rolvo", OnLwsEvent, 0, kMaxMessageBytes, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

// Wakes the clients' loop every few milliseconds to send what is due. A
// timer of lws's own would have its loop spin through the last part of each
// millisecond (it waits whole milliseconds), and each wake polls every
// connection: both take the processor from the server that shares it.
class Ticker {
public:
    explicit Ticker(lws_context* context)
        : thread_([this, context] {
              while (!stop_) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(kWakeMs));
                  lws_cancel_service(context);
              }
          }) {}
    ~Ticker() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// Serves the clients until `done` holds or `seconds` pass; false on timeout.
template <typename Done>
bool ServeUntil(Load& load, Done done, double seconds) {
    const int64_t deadline = NowUs() + static_cast<int64_t>(seconds * 1e6);
    while (!done()) {
        if (NowUs() > deadline || load.AnyFailed()) return false;
        lws_service(load.context, 0);
    }
    return true;
}

// The machine's load average over the last minute: the benchmark shares two
// cores with whatever else runs, and a busy machine keeps the server waiting.
double LoadAverage() {
    double load = 0;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = 0;
        std::fclose(file);
    }
    return load;
}

double OwnProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// "N messages forwarded in a median of X us, 99th percentile Y us, longest Z us; R rooms, C connections"
struct ServerFigures {
    unsigned long long messages = 0;
    long long medianUs = 0, p99Us = 0, longestUs = 0;
    size_t rooms = 0, connections = 0;
};

// Its figures since the last time: the line SIGUSR1 makes it write.
ServerFigures TakeFigures(ServerProcess& server) {
    server.Signal(SIGUSR1);
    const std::string line = server.WaitFor("messages forwarded", 30);
    ServerFigures f;
    std::sscanf(line.c_str(),
                "rolvo-server: %llu messages forwarded in a median of %lld us, 99th percentile %lld us, longest "
                "%lld us; %zu rooms, %zu connections",
                &f.messages, &f.medianUs, &f.p99Us, &f.longestUs, &f.rooms, &f.connections);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: rolvo_server_load SERVER [ROOMS [SECONDS]]\n");
        return 2;
    }
    const int rooms = argc > 2 ? std::atoi(argv[2]) : 500;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 60;
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);

    ServerProcess server;
    // Every client comes from 127.0.0.1: the limits per address are lifted.
    if (!server.Start(argv[1], 0, {"--max-rooms-per-address", "1000000", "--max-guesses-per-minute", "1000000",
                                "--join-seconds", "3600"}))
        return 1;
    const long idleKiB = server.ResidentKiB();

    lws_set_log_level(LLL_ERR, nullptr);
    Load load(rooms, server.port());
    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = kProtocols;
    info.user = &load;
    info.fd_limit_per_thread = static_cast<unsigned int>(limit.rlim_cur);
    load.context = lws_create_context(&info);
    if (!load.context) return 1;

    std::printf("server load: %d rooms of two clients, an input every %d ms from each, for %d s\n", rooms, kTickMs,
                seconds);
    std::optional<Ticker> ticker(std::in_place, load.context);
    load.ConnectMore();
    if (!ServeUntil(load, [&load] { return load.AllSeated(); }, 120)) {
        std::fprintf(stderr, "not every client found its room\n");
        return 1;
    }
    // A few seconds of play before the figures count.
    load.StartSending();
    ServeUntil(load, [] { return false; }, 3);
    load.latenciesUs.clear();
    TakeFigures(server);
    const double serverStart = server.ProcessorSeconds(), ownStart = OwnProcessorSeconds();
    const int64_t startUs = NowUs();
    ServeUntil(load, [] { return false; }, seconds);
    const double wallSeconds = static_cast<double>(NowUs() - startUs) / 1e6;
    const double machineLoad = LoadAverage();
    const ServerFigures figures = TakeFigures(server);
    const double serverShare = (server.ProcessorSeconds() - serverStart) / wallSeconds;
    const double ownShare = (OwnProcessorSeconds() - ownStart) / wallSeconds;
    const long loadedKiB = server.ResidentKiB();
    load.StopSending();
    const bool drained = ServeUntil(load, [&load] { return load.AllHeard(); }, 30);
    const uint64_t lost = load.Sent() - load.Heard();
    load.Stopping();
    ticker.reset();
    lws_context_destroy(load.context);
    const int status = server.Stop();

    const bool held = figures.rooms == static_cast<size_t>(rooms) && !load.AnyFailed();
    std::vector<Row> rows = {
        {"Server: rooms held, two clients each sending 62.5 inputs a second", Format("%zu", figures.rooms),
         Format("machine's load average %.1f on %ld cores", machineLoad, sysconf(_SC_NPROCESSORS_ONLN)),
         Format("%d", rooms), PassOrMiss(held)},
        {"Server: inputs forwarded a second (clients hold when 20 ticks ahead)",
         Format("%.0f", static_cast<double>(figures.messages) / wallSeconds), "-",
         Format("%.0f", 2 * rooms * 1000.0 / kTickMs), "-"},
        {"Server: time a message spends inside, median", Format("%lld us", figures.medianUs),
         Format("%.0f us sender to receiver", Median(load.latenciesUs)), "-", "-"},
        {"Server: time a message spends inside, 99th percentile", Format("%lld us", figures.p99Us),
         Format("%.0f us sender to receiver", Percentile(load.latenciesUs, 0.99)),
         Format("< %.0f us", kTargetP99Us), PassOrMiss(figures.p99Us < kTargetP99Us)},
        {"Server: processor share", Format("%.0f%% of a core", serverShare * 100),
         Format("%.0f%% the clients", ownShare * 100), "-", "-"},
        {"Server: memory a room (its clients and a minute's log)",
         Format("%.1f KiB", static_cast<double>(loadedKiB - idleKiB) / rooms),
         Format("%ld KiB idle", idleKiB), "-", "-"},
        {"Server: inputs lost or out of order", Format("%" PRIu64 " lost, %" PRIu64 " out of order", lost,
                                                       load.OutOfOrder()),
         Format("%" PRIu64 " sent", load.Sent()), "0", PassOrMiss(drained && lost == 0 && load.OutOfOrder() == 0)},
    };
    std::printf("%llu messages forwarded in %.1f s; the longest took %lld us; the server ended with status %d\n",
                figures.messages, wallSeconds, figures.longestUs, status);
    PrintTable(rows);
    return status == 0 ? 0 : 1;
}
