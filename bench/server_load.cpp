// rolvo-server under load: 500 rooms of two light clients each
// (light_rooms.h) on this machine for a minute. The server's own figures say
// how long a message spends inside it between coming in and going out again;
// /proc says its processor share and memory.
//
// Usage: rolvo_server_load SERVER [ROOMS [SECONDS]]
#include <libwebsockets.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/client_context.h"
#include "bench/light_rooms.h"
#include "bench/report.h"
#include "server/server_process.h"

namespace {

constexpr double kTargetP99Us = 5000;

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
    RaiseOpenFileLimit();

    ServerProcess server;
    // Every client comes from 127.0.0.1: the limits per address are lifted.
    if (!server.Start(argv[1], 0, {"--max-rooms-per-address", "1000000", "--max-guesses-per-minute", "1000000",
                                "--max-connections-per-address", "1000000", "--join-seconds", "3600"}))
        return 1;
    const long idleKiB = server.ResidentKiB();

    lws_set_log_level(LLL_ERR, nullptr);
    std::vector<double> latenciesUs;
    LightRooms load(rooms, server.port(),
                    [&latenciesUs](int, double latencyUs, int64_t) { latenciesUs.push_back(latencyUs); });
    load.context = CreateClientContext(load);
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
    latenciesUs.clear();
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
         Format("%.0f us sender to receiver", Median(latenciesUs)), "-", "-"},
        {"Server: time a message spends inside, 99th percentile", Format("%lld us", figures.p99Us),
         Format("%.0f us sender to receiver", Percentile(latenciesUs, 0.99)),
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
