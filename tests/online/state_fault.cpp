#include "tests/online/state_fault.h"

#include <vector>

#include "game/snapshot.h"

bool AddToPlayer1sScore(RollbackSession& session) {
    const int tick = session.ConfirmedTicks() - 1;
    std::vector<uint8_t> state;
    GameSnapshot snapshot;
    if (tick < 0 || !session.SaveConfirmedState(tick, state) ||
        !ReadSnapshot(state.data() + RollbackSession::kStateHeaderBytes,
                      state.size() - RollbackSession::kStateHeaderBytes, snapshot))
        return false;
    ++snapshot.players[0].score;
    state.resize(RollbackSession::kStateHeaderBytes);
    WriteSnapshot(snapshot, state);
    return session.LoadConfirmedState(state.data(), state.size());
}
