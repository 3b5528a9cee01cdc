#include "bench/match_clock.h"

#include <algorithm>

#include "bench/report.h"

void MatchClock::Begin(int index) {
    caseStartUs_ = NowUs();
    case_ = index;
}

void MatchClock::Heard(int client, double latencyUs, int64_t heardUs) {
    const int index = case_;
    const int64_t last = lastHeardUs_[client];
    lastHeardUs_[client] = heardUs;
    if (index < 0) return;
    MatchRecord& record = records_[index];
    record.latenciesUs.push_back(latencyUs);
    // A wait that began before the case counts from its start.
    const int64_t gapUs = heardUs - std::max<int64_t>(last, caseStartUs_);
    if (gapUs <= record.longestGapUs) return;
    record.longestGapUs = gapUs;
    record.longestGapEndUs = heardUs - caseStartUs_;
}
