#include "rollback/session.h"

#include <algorithm>
#include <cassert>

#include "game/constants.h"

RollbackSession::RollbackSession(int localPlayer, uint32_t matchSeed, RollbackSettings settings,
                                 GameLog* confirmedLog, TickWatcher* watcher)
    : timeline_(matchSeed),
      local_(localPlayer == 0 ? 0 : 1),
      inputDelay_(std::clamp(settings.inputDelay, 0, kMaxInputDelay)),
      predictionWindow_(std::clamp(settings.predictionWindow, 1, kMaxPredictionWindow)),
      confirmedLog_(confirmedLog),
      watcher_(watcher) {
    std::fill(std::begin(remoteTicks_), std::end(remoteTicks_), -1);
    // The ticks before the first delayed input run with no input; the other
    // side is told so like any other input.
    for (; localEnd_ < inputDelay_; ++localEnd_) {
        localInputs_[InputSlot(localEnd_)] = TickInput{};
        outbox_.push_back({localEnd_, TickInput{}});
    }
}

bool RollbackSession::MustHold() const {
    return current_ - remoteEnd_ >= predictionWindow_;
}

bool RollbackSession::AdvanceTick(TickInput local) {
    assert(IsValid(local));
    if (MustHold()) return false;
    localInputs_[InputSlot(localEnd_)] = local;
    outbox_.push_back({localEnd_, local});
    ++localEnd_;
    RunNext();
    ++current_;
    Confirm();
    return true;
}

std::span<const TickedInput> RollbackSession::TakeLocalInputs() {
    taken_.clear();
    std::swap(taken_, outbox_);
    return taken_;
}

bool RollbackSession::AddRemoteInputs(std::span<const TickedInput> inputs) {
    // Further ahead than the other side can run (by its delay and window
    // past this side's inputs), and the ring would lose the inputs of the
    // ticks this side can still go back to.
    const int limit = remoteEnd_ + kInputRing / 2;
    for (const TickedInput& in : inputs)
        if (in.tick < 0 || in.tick >= limit || !IsValid(in.input)) return false;
    for (const TickedInput& in : inputs) {
        if (in.tick < remoteEnd_) continue;
        remoteInputs_[InputSlot(in.tick)] = in.input;
        remoteTicks_[InputSlot(in.tick)] = in.tick;
    }
    while (remoteTicks_[InputSlot(remoteEnd_)] == remoteEnd_)
        ++remoteEnd_;

    for (int tick = confirmed_; tick < current_; ++tick) {
        if (!(RemoteInput(tick) == timeline_.Ran(tick).inputs[1 - local_])) {
            RunAgainFrom(tick);
            break;
        }
    }
    Confirm();
    return true;
}

int RollbackSession::TicksAhead() const {
    return current_ - remoteEnd_;
}

uint64_t RollbackSession::ConfirmedHash(int tick) const {
    assert(tick < confirmed_ && tick >= current_ - Timeline::kDepth);
    return timeline_.HashBefore(tick + 1);
}

bool RollbackSession::SaveConfirmedState(int tick, std::vector<uint8_t>& out) const {
    if (tick > confirmed_ || tick >= current_ || tick < current_ - Timeline::kDepth || tick < 0) return false;
    out.clear();
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(tick) >> (8 * i)));
    out.push_back(timeline_.PausedBefore(tick));
    WriteSnapshot(timeline_.SnapshotBefore(tick), out);
    return true;
}

bool RollbackSession::LoadConfirmedState(const uint8_t* data, size_t size) {
    if (size < kStateHeaderBytes || data[4] > 1) return false;
    uint32_t tick = 0;
    for (int i = 0; i < 4; ++i)
        tick |= static_cast<uint32_t>(data[i]) << (8 * i);
    if (tick > static_cast<uint32_t>(std::min(confirmed_, current_)) ||
        static_cast<int>(tick) < current_ - Timeline::kDepth + 1)
        return false;
    if (!ReadSnapshot(data + kStateHeaderBytes, size - kStateHeaderBytes, received_) ||
        received_.boardSize != kBoardSize || received_.playerCount != Timeline::kPlayers)
        return false;
    timeline_.Restore(static_cast<int>(tick), received_, data[4] == 1);
    while (timeline_.next() < current_)
        RunNext();
    return true;
}

TickInput RollbackSession::RemoteInput(int tick) const {
    const int slot = InputSlot(tick);
    if (remoteTicks_[slot] == tick) return remoteInputs_[slot];
    // The guess: the last direction that came, held; flags are never guessed.
    TickInput guess;
    if (remoteEnd_ > 0) guess.command = remoteInputs_[InputSlot(remoteEnd_ - 1)].command;
    return guess;
}

void RollbackSession::RunNext() {
    const int tick = timeline_.next();
    TickInput inputs[Timeline::kPlayers];
    inputs[local_] = localInputs_[InputSlot(tick)];
    inputs[1 - local_] = RemoteInput(tick);
    timeline_.Run(inputs);
    if (watcher_) watcher_->TickRan(tick, timeline_.game());
}

void RollbackSession::RunAgainFrom(int tick) {
    timeline_.Rewind(tick);
    while (timeline_.next() < current_)
        RunNext();
}

void RollbackSession::Confirm() {
    const int end = std::min(remoteEnd_, current_);
    while (confirmed_ < end) {
        timeline_.Print(confirmed_, confirmedLog_);
        ++confirmed_;
        if (watcher_) watcher_->TickConfirmed(timeline_.Ran(confirmed_ - 1));
    }
}
