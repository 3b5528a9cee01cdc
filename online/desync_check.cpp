#include "online/desync_check.h"

#include <algorithm>
#include <cinttypes>

namespace {

// Hashes waiting for their other half are forgotten this far back; a hash of
// a tick further ahead than this comes from no side of ours.
constexpr int kHashMemoryTicks = 8 * DesyncCheck::kHashTicks;

}  // namespace

DesyncCheck::DesyncCheck(RollbackSession& session, int seat, News news)
    : session_(session), seat_(seat), news_(std::move(news)) {}

void DesyncCheck::Confirmed(int tick) {
    if ((tick + 1) % kHashTicks != 0) return;
    ours_.push_back({tick, session_.ConfirmedHash(tick)});
    toSend_.push_back({static_cast<uint8_t>(seat_), static_cast<uint32_t>(tick), ours_.back().second});
    Compare(tick);
}

std::vector<HashMessage> DesyncCheck::TakeHashes() { return std::exchange(toSend_, {}); }

void DesyncCheck::Received(const HashMessage& m) {
    if (m.seat == seat_ || m.tick > static_cast<uint32_t>(session_.ConfirmedTicks() + kHashMemoryTicks)) return;
    theirs_.push_back({static_cast<int>(m.tick), m.hash});
    Compare(static_cast<int>(m.tick));
}

void DesyncCheck::Received(const SnapshotMessage& state) {
    if (seat_ == 1) repair_ = state;
}

std::optional<SnapshotMessage> DesyncCheck::RepairToSend(int inputsGiven) {
    if (!repairDue_) return std::nullopt;
    // The state before the last confirmed tick: the server takes a snapshot
    // only of a tick it has both seats' inputs for.
    const int tick = session_.ConfirmedTicks() - 1;
    std::vector<uint8_t> state;
    if (tick < 0 || !session_.SaveConfirmedState(tick, state)) return std::nullopt;
    repairDue_ = false;
    if (state.size() > kMaxSnapshotBytes) return std::nullopt;
    // The guest's hashes of ticks before the inputs sent so far may still be
    // of its old state.
    repairedFrom_ = inputsGiven;
    news_("Sent our state of tick %d to the other player", tick);
    return SnapshotMessage{static_cast<uint32_t>(tick), std::move(state)};
}

void DesyncCheck::TakeRepair() {
    if (!repair_) return;
    const int tick = static_cast<int>(repair_->tick);
    if (session_.LoadConfirmedState(repair_->state.data(), repair_->state.size())) {
        repair_.reset();
        awaitingRepair_ = false;
        repairedFrom_ = tick;
        // The hashes kept of ticks since were of the old state.
        std::vector<int> retold;
        for (auto& [kept, hash] : ours_) {
            if (kept < tick) continue;
            hash = session_.ConfirmedHash(kept);
            retold.push_back(kept);
        }
        news_("Desync repaired: took the host's state of tick %d", tick);
        for (int kept : retold)
            Compare(kept);
    } else if (tick < session_.CurrentTick() - Timeline::kDepth + 1) {
        // Too old to take: the next comparison asks again.
        repair_.reset();
    }
}

void DesyncCheck::Compare(int tick) {
    auto ofTick = [&](const TickHash& h) { return h.first == tick; };
    const auto ours = std::find_if(ours_.begin(), ours_.end(), ofTick);
    const auto theirs = std::find_if(theirs_.begin(), theirs_.end(), ofTick);
    if (ours != ours_.end() && theirs != theirs_.end()) {
        const uint64_t mine = ours->second, other = theirs->second;
        ours_.erase(ours);
        theirs_.erase(theirs);
        if (mine != other) Desync(tick, mine, other);
    }
    const int oldest = session_.ConfirmedTicks() - kHashMemoryTicks;
    auto old = [&](const TickHash& h) { return h.first < oldest; };
    std::erase_if(ours_, old);
    std::erase_if(theirs_, old);
}

void DesyncCheck::Desync(int tick, uint64_t ours, uint64_t theirs) {
    if (tick < repairedFrom_ || awaitingRepair_ || repairDue_) return;
    news_("Desync at tick %d: state hash 0x%016" PRIx64 " here, 0x%016" PRIx64 " there", tick, ours, theirs);
    if (seat_ == 0) {
        repairDue_ = true;
    } else {
        awaitingRepair_ = true;
        news_("Waiting for the host's state");
    }
}
