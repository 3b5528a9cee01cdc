// The program with a fault for end-to-end tests of desync repair: once its
// match has confirmed ROLVO_FAULT_TICK ticks (300 when unset), player 1's
// score goes up by one on this side alone. Run as one of the two programs of
// a match, it makes the two drift apart; the other is the program as shipped.
#include <cstdlib>

#include "online/match.h"
#include "tests/online/state_fault.h"

namespace {

int g_faultTick = 300;
bool g_faulted = false;

void Fault(int, RollbackSession& session) {
    if (g_faulted || session.ConfirmedTicks() < g_faultTick) return;
    g_faulted = AddToPlayer1sScore(session);
}

// Set before WinMain runs; the program as shipped never sets the hook.
const bool g_installed = [] {
    if (const char* tick = std::getenv("ROLVO_FAULT_TICK")) g_faultTick = std::atoi(tick);
    g_pfnOnlineStateFault = Fault;
    return true;
}();

}  // namespace
