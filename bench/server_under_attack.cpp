// rolvo-server under attack: a well-behaved match (one room of two light
// clients, light_rooms.h) beside each attack in turn, for a fixed time each,
// with the server on one core and the match's clients and the attackers on
// another. For each case: the match's relay times and the longest gap between
// two inputs arriving at one of its clients, the server's memory, the
// kernel's TCP memory and the server's processor share, and what the server
// did to the attacker. The server runs with a short time to join a room, so
// that idle connections meet it within the case; the caps a hardened server
// has are set where its --help lists them.
//
// Usage: rolvo_server_attack SERVER [SECONDS]
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/attacker.h"
#include "bench/client_context.h"
#include "bench/idle_sockets.h"
#include "bench/idle_websockets.h"
#include "bench/light_rooms.h"
#include "bench/long_rooms.h"
#include "bench/match_clock.h"
#include "bench/newcomers.h"
#include "bench/ping_flood.h"
#include "bench/report.h"
#include "bench/server_cost.h"
#include "bench/slow_spectators.h"
#include "bench/watch_flood.h"
#include "server/lobby.h"
#include "server/server_process.h"

namespace {

constexpr int kCaseSeconds = 15;
// After each attack ends the server lets its connections go: the match is
// still timed then, as what the attack costs, before the next case begins.
constexpr int kSettleSeconds = 3;
constexpr int kJoinSeconds = 3;
constexpr int kIdleConnections = 10000;  // half plain TCP, half upgraded to WebSocket
// Under any per-address cap a server might have: the global cap and the time limits are what meet them.
constexpr int kIdlePerAddress = 10;
constexpr int kSlowSpectators = 1000;
constexpr int kSpectatorsPerAddress = 10;
// The server's own cap of spectators a room stands as it is: enough rooms for every slow spectator.
constexpr int kSpectatorCap = LobbyLimits{}.spectatorsPerRoom;
constexpr int kLongRooms = (kSlowSpectators + kSpectatorCap - 1) / kSpectatorCap;
constexpr uint32_t kLongLogTicks = 200000;
constexpr double kTargetP99Ms = 20;
constexpr double kLongestGapMs = 100;

// The caps of a hardened server, set rather than left to its defaults so that
// runs compare, each above what the well-behaved side of every case needs and
// below what an attacker brings.
const struct {
    const char* option;
    const char* value;
} kHardenedCaps[] = {
    // The slow spectators' case holds about 1,100 connections; the idle case brings 10,000.
    {"--max-connections", "4096"},
    // Each attacker opens at most 10 from one address, but the WATCH flood, more than a room's spectators at once.
    {"--max-connections-per-address", "16"},
    // The slow spectators come 10 to an address at once; the flood, as fast as it can.
    {"--max-watches-per-second", "20"},
};

volatile pid_t g_serverPid = -1;

// Whatever ends this program ends the server with it.
void OnFatalSignal(int number) {
    if (g_serverPid > 0) kill(g_serverPid, SIGKILL);
    std::signal(number, SIG_DFL);
    raise(number);
}

// The options of `program` that its --help lists, of those asked for.
std::vector<std::string> ListedCaps(const std::string& program) {
    std::string help;
    if (FILE* pipe = popen(("'" + program + "' --help").c_str(), "r")) {
        char text[4096];
        while (const size_t got = std::fread(text, 1, sizeof text, pipe))
            help.append(text, got);
        pclose(pipe);
    }
    std::vector<std::string> options;
    for (const auto& cap : kHardenedCaps) {
        if (help.find(std::string(cap.option) + " ") == std::string::npos) continue;
        options.push_back(cap.option);
        options.push_back(cap.value);
    }
    return options;
}

std::vector<int> AllowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

// Every thread of process `pid`, as taskset -a does.
void Pin(pid_t pid, int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        sched_setaffinity(std::stoi(task.path().filename()), sizeof set, &set);
}

// The one child this thread has started: the server.
pid_t OnlyChild() {
    std::ifstream children("/proc/self/task/" + std::to_string(gettid()) + "/children");
    pid_t pid = -1;
    children >> pid;
    return pid;
}

using Attackers = std::vector<std::unique_ptr<Attacker>>;

struct Case {
    std::string name;
    std::function<Attackers()> start;
};

template <typename... Each>
Attackers Together(std::unique_ptr<Each>... each) {
    Attackers attackers;
    (attackers.push_back(std::move(each)), ...);
    return attackers;
}

std::vector<Case> AttackCases(int port, const std::vector<RoomCode>& longRooms) {
    return {
        {"nothing else", [] { return Attackers(); }},
        {Format("%d idle connections", kIdleConnections),
         [port] {
             return Together(std::make_unique<IdleSockets>(kIdleConnections / 2, kIdlePerAddress, port),
                             std::make_unique<IdleWebSockets>(kIdleConnections / 2, kIdlePerAddress, port));
         }},
        {Format("%d slow spectators", kSlowSpectators),
         [port, longRooms] {
             return Together(
                 std::make_unique<SlowSpectators>(kSlowSpectators, kSpectatorsPerAddress, longRooms, port));
         }},
        {"a WATCH flood from one address",
         [port, longRooms] { return Together(std::make_unique<WatchFlood>(longRooms.front(), port)); }},
        {"a ping flood", [port] { return Together(std::make_unique<PingFlood>(port)); }},
    };
}

struct CaseResult {
    ServerCost cost;
    std::string attackerFate;
    std::string newcomers;
    double loadAverage;
};

CaseResult RunCase(const Case& attack, int index, int seconds, ServerProcess& server, MatchClock& clock) {
    clock.Begin(index);
    ServerCostGauge gauge(server);
    auto sampleFor = [&gauge](double span) {
        const int64_t end = NowUs() + static_cast<int64_t>(span * 1e6);
        while (NowUs() < end) {
            gauge.Sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    Newcomers newcomers(server.port());
    const Attackers attackers = attack.start();
    sampleFor(seconds);
    std::string fate;
    for (const auto& attacker : attackers)
        fate += (fate.empty() ? "" : "; ") + attacker->Stop();
    sampleFor(kSettleSeconds);
    const ServerCost cost = gauge.Read();
    return {cost, fate.empty() ? "-" : fate, newcomers.Stop(), LoadAverage()};
}

std::string RelayText(const MatchRecord& record) {
    const std::vector<double>& times = record.latenciesUs;
    if (times.empty()) return "no input heard";
    return Format("%.1f / %.1f / %.1f ms", Median(times) / 1e3, Percentile(times, 0.99) / 1e3,
                  Percentile(times, 1.0) / 1e3);
}

// Memory that the allocator keeps after a case is still the server's in the
// next: where each began tells what the case itself added.
std::string CostText(const ServerCost& cost) {
    return Format("%.0f MiB (from %.0f) / %.0f MiB (from %.0f)", static_cast<double>(cost.peakResidentKiB) / 1024,
                  static_cast<double>(cost.startResidentKiB) / 1024, static_cast<double>(cost.peakTcpKiB) / 1024,
                  static_cast<double>(cost.startTcpKiB) / 1024);
}

// The rows of case `index`, beside the first case's, which has no attacker.
std::vector<Row> CaseRows(const std::string& name, size_t index, const MatchRecord& record,
                          const CaseResult& result, const MatchRecord& calm, const CaseResult& calmResult,
                          bool matchHeld) {
    const std::string prefix = "Server under attack, " + name + ": ";
    const bool first = index == 0;
    const bool quick = !record.latenciesUs.empty() && Percentile(record.latenciesUs, 0.99) < kTargetP99Ms * 1e3;
    const double gapMs = static_cast<double>(record.longestGapUs) / 1e3;
    // The machine is shared: the figures are as quiet as it was.
    const std::string load =
        Format("machine's load average %.1f on %ld cores", result.loadAverage, sysconf(_SC_NPROCESSORS_ONLN));
    std::vector<Row> rows = {
        {prefix + "the match's relay time, median / 99th percentile / worst", RelayText(record),
         (first ? "" : "nothing else: " + RelayText(calm) + "; ") + load,
         Format("99th < %.0f ms", kTargetP99Ms), PassOrMiss(quick && matchHeld)},
        {prefix + "the longest gap between inputs at a match client",
         Format("%.0f ms, ending %.1f s in", gapMs, static_cast<double>(record.longestGapEndUs) / 1e6),
         first ? "-" : Format("nothing else: %.0f ms", static_cast<double>(calm.longestGapUs) / 1e3),
         Format("<= %.0f ms", kLongestGapMs), PassOrMiss(gapMs <= kLongestGapMs && matchHeld)},
        {prefix + "peak of the server's memory (VmRSS) / the kernel's TCP memory", CostText(result.cost),
         first ? "-" : "nothing else: " + CostText(calmResult.cost), "-", "-"},
        {prefix + "server's processor share", Format("%.0f%% of a core", result.cost.coreShare * 100),
         first ? "-" : Format("nothing else: %.0f%%", calmResult.cost.coreShare * 100), "-", "-"},
        {prefix + "new players, one every half second", result.newcomers, "-", "-", "-"},
    };
    if (!first) rows.push_back({prefix + "what the server did to the attacker", result.attackerFate, "-", "-", "-"});
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: rolvo_server_attack SERVER [SECONDS]\n");
        return 2;
    }
    const int seconds = argc > 2 ? std::atoi(argv[2]) : kCaseSeconds;
    RaiseOpenFileLimit();
    const std::vector<int> cpus = AllowedCpus();
    const int serverCpu = cpus.front(), clientsCpu = cpus.size() > 1 ? cpus[1] : cpus.front();

    std::vector<std::string> options = {"--join-seconds", std::to_string(kJoinSeconds)};
    const std::vector<std::string> caps = ListedCaps(argv[1]);
    options.insert(options.end(), caps.begin(), caps.end());
    ServerProcess server;
    if (!server.Start(argv[1], 0, options)) return 1;
    g_serverPid = OnlyChild();
    for (int number : {SIGINT, SIGTERM, SIGSEGV, SIGABRT, SIGBUS})
        std::signal(number, OnFatalSignal);
    Pin(g_serverPid, serverCpu);
    Pin(getpid(), clientsCpu);
    std::string optionsText;
    for (const std::string& option : options)
        optionsText += " " + option;
    std::printf("server under attack: rolvo-server%s on core %d, its clients and attackers on core %d; %d s a case\n",
                optionsText.c_str(), serverCpu, clientsCpu, seconds);

    lws_set_log_level(LLL_ERR, nullptr);
    const int port = server.port();
    // Their players stay until the server is about to go.
    std::optional<LongRooms> longRooms(std::in_place, kLongRooms, kLongLogTicks, port);
    const int64_t fillStartUs = NowUs();
    if (!longRooms->Fill(120)) {
        std::fprintf(stderr, "the long rooms did not fill\n");
        return 1;
    }
    longRooms->KeepOn();
    std::printf("%d rooms of %u ticks a seat filled in %.1f s\n", kLongRooms, kLongLogTicks,
                static_cast<double>(NowUs() - fillStartUs) / 1e6);

    const std::vector<Case> cases = AttackCases(port, longRooms->Codes());
    MatchClock clock(cases.size(), 2);
    LightRooms match(1, port, [&clock](int client, double latencyUs, int64_t heardUs) {
        clock.Heard(client, latencyUs, heardUs);
    });
    match.context = CreateClientContext(match);
    if (!match.context) return 1;
    match.ConnectMore();
    if (!ServeUntil(match, [&match] { return match.AllSeated(); }, 30)) {
        std::fprintf(stderr, "the match found no room\n");
        return 1;
    }
    match.StartSending();
    std::vector<CaseResult> results;
    {
        Ticker ticker(match.context);
        ServiceThread matchService(match.context, 0);
        for (size_t i = 0; i < cases.size(); ++i) {
            results.push_back(RunCase(cases[i], static_cast<int>(i), seconds, server, clock));
            std::printf("case %zu of %zu, %s: done\n", i + 1, cases.size(), cases[i].name.c_str());
            std::fflush(stdout);
        }
    }
    const bool matchHeld = !match.AnyFailed();
    match.Stopping();
    lws_context_destroy(match.context);
    longRooms.reset();
    const int status = server.Stop();
    g_serverPid = -1;

    std::vector<Row> rows;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::vector<Row> caseRows =
            CaseRows(cases[i].name, i, clock.Record(i), results[i], clock.Record(0), results[0], matchHeld);
        rows.insert(rows.end(), caseRows.begin(), caseRows.end());
    }
    // A lost match is its rows' MISS; a server that did not end well is a failure of its own.
    if (!matchHeld) std::printf("the match's connection was lost\n");
    std::printf("the server ended with status %d\n", status);
    PrintTable(rows);
    return status == 0 ? 0 : 1;
}
