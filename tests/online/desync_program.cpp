// The program with a fault for end-to-end tests of desync repair: once its
// match has confirmed ROLVO_FAULT_TICK ticks (300 when unset), player 1's
// score goes up by one on this side alone. Run as one of the two programs of
// a match, it makes the two drift apart; the other is the program as shipped.
// It says when on standard error, so that a test can time the repair.
#include <cstdio>
#include <cstdlib>

#include "online/match.h"
#include "tests/online/state_fault.h"

namespace {

int g_faultTick = 300;
bool g_faulted = false;

void Fault(int, RollbackSession& session) {
    if (g_faulted || session.ConfirmedTicks() < g_faultTick) return;
    const int tick = session.ConfirmedTicks() - 1;
    g_faulted = AddToPlayer1sScore(session);
    if (g_faulted)
        std::fprintf(stderr, "rolvo_desync: player 1's score raised by one here alone at tick %d\n", tick);
}

// Set before WinMain runs; the program as shipped never sets the hook.
const bool g_installed = [] {
    if (const char* tick = std::getenv("ROLVO_FAULT_TICK")) g_faultTick = std::atoi(tick);
    g_pfnOnlineStateFault = Fault;
    return true;
}();

}  // namespace
