// What rolvo-server costs the machine over a stretch of time, for the attack
// benchmark: its resident memory (VmRSS) and the kernel's TCP memory at their
// peaks, sampled, and its share of a core.
#pragma once

#include <cstdint>

#include "server/server_process.h"

struct ServerCost {
    long startResidentKiB = 0;
    long peakResidentKiB = 0;
    // Every TCP socket of the machine's: the server's, the clients' and
    // anything else that runs. The sockets' buffers, which a reader that never
    // reads fills, are held here rather than in the server's own memory.
    long startTcpKiB = 0;
    long peakTcpKiB = 0;
    double coreShare = 0;
};

class ServerCostGauge {
public:
    // From now.
    explicit ServerCostGauge(const ServerProcess& server);
    void Sample();
    // Since it was made, with a last sample.
    ServerCost Read();

private:
    const ServerProcess& server_;
    double startSeconds_;
    int64_t startUs_;
    ServerCost cost_;
};

// The kernel's TCP memory now: /proc/net/sockstat's pages.
long KernelTcpKiB();
