#include "protocol/match_log.h"

#include <algorithm>

size_t MatchLog::BothTicks() const { return std::min(seats_[0].size(), seats_[1].size()); }

RunVerdict MatchLog::Add(int seat, size_t firstTick, std::span<const TickInput> run) {
    std::vector<TickInput>& log = seats_[seat];
    if (firstTick > log.size()) return RUN_GAP;
    if (firstTick + run.size() > kMaxMatchTicks) return RUN_TOO_LONG;
    const size_t held = std::min(log.size() - firstTick, run.size());
    if (!std::equal(run.begin(), run.begin() + held, log.begin() + firstTick)) return RUN_DISAGREES;
    log.insert(log.end(), run.begin() + held, run.end());
    return RUN_TAKEN;
}

InputsMessage MatchLog::Message(int seat, size_t from, size_t end, uint32_t senderTick) const {
    const std::vector<TickInput>& log = seats_[seat];
    const size_t last = std::min({end, log.size(), from + kMaxInputsPerMessage});
    return InputsMessage{.seat = static_cast<uint8_t>(seat),
                         .senderTick = senderTick,
                         .firstTick = static_cast<uint32_t>(from),
                         .inputs = {log.begin() + std::min(from, last), log.begin() + last}};
}

MatchLog MatchLog::Head(size_t ticks) const {
    MatchLog head;
    for (int seat = 0; seat < kSeats; ++seat)
        head.seats_[seat].assign(seats_[seat].begin(), seats_[seat].begin() + std::min(ticks, seats_[seat].size()));
    return head;
}
