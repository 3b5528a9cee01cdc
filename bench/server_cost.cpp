#include "bench/server_cost.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "bench/report.h"

long KernelTcpKiB() {
    FILE* file = std::fopen("/proc/net/sockstat", "r");
    if (!file) return 0;
    long pages = 0;
    char line[256];
    while (std::fgets(line, sizeof line, file))
        if (std::sscanf(line, "TCP: inuse %*d orphan %*d tw %*d alloc %*d mem %ld", &pages) == 1) break;
    std::fclose(file);
    return pages * (sysconf(_SC_PAGESIZE) / 1024);
}

ServerCostGauge::ServerCostGauge(const ServerProcess& server)
    : server_(server), startSeconds_(server.ProcessorSeconds()), startUs_(NowUs()) {
    cost_.startResidentKiB = server.ResidentKiB();
    cost_.startTcpKiB = KernelTcpKiB();
    Sample();
}

void ServerCostGauge::Sample() {
    cost_.peakResidentKiB = std::max(cost_.peakResidentKiB, server_.ResidentKiB());
    cost_.peakTcpKiB = std::max(cost_.peakTcpKiB, KernelTcpKiB());
}

ServerCost ServerCostGauge::Read() {
    Sample();
    cost_.coreShare = (server_.ProcessorSeconds() - startSeconds_) / (static_cast<double>(NowUs() - startUs_) / 1e6);
    return cost_;
}
