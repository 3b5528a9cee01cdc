// Whether both players still play the same game, and the repair when they do
// not. Every kHashTicks confirmed ticks each side sends the hash of the
// tick's state; on a mismatch both say so, the host sends its state of a tick
// both have confirmed, and the guest takes it and runs on from it. The
// repair heals the game, and the "Desync at tick" line stays all the same: a
// desync is a bug of ours, and the tests fail on it.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "online/news.h"
#include "protocol/messages.h"
#include "rollback/session.h"

class DesyncCheck {
public:
    static constexpr int kHashTicks = 30;  // a confirmed tick's hash is compared every this many ticks

    // For the side of `seat` playing `session`.
    DesyncCheck(RollbackSession& session, int seat, News news);

    // A tick was confirmed here: every kHashTicks'th, its hash is kept to
    // send and compared with the other side's.
    void Confirmed(int tick);
    // The hashes kept since the last call, to send. They were taken as the
    // ticks were confirmed: a slow frame may since have run more ticks than
    // the session keeps.
    std::vector<HashMessage> TakeHashes();
    // From the server: the other side's hash (this side's own are let be),
    // and the host's state for the guest.
    void Received(const HashMessage& theirs);
    void Received(const SnapshotMessage& state);

    // The host's state to send, once a mismatch calls for it; `inputsGiven`
    // is how many ticks of this side's inputs are out, all of them made
    // before the other side takes the state.
    std::optional<SnapshotMessage> RepairToSend(int inputsGiven);
    // The guest runs on from the host's state once it has one it can take.
    void TakeRepair();

private:
    using TickHash = std::pair<int, uint64_t>;

    void Compare(int tick);
    void Desync(int tick, uint64_t ours, uint64_t theirs);

    RollbackSession& session_;
    const int seat_;
    News news_;
    std::vector<TickHash> ours_;    // waiting for the other side's
    std::vector<TickHash> theirs_;  // and theirs, waiting for ours
    std::vector<HashMessage> toSend_;
    int repairedFrom_ = 0;  // a mismatch before this tick is one a repair under way mends
    bool repairDue_ = false;
    bool awaitingRepair_ = false;
    std::optional<SnapshotMessage> repair_;
};
