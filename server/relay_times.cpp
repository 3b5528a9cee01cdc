#include "server/relay_times.h"

#include <algorithm>

void RelayTimes::Add(int64_t microseconds) {
    const int64_t us = std::max<int64_t>(microseconds, 0);
    int64_t scaled = us;
    int power = 0;
    while (scaled >= kFine && power <= kCoarsePowers) {
        scaled /= 10;
        ++power;
    }
    size_t bucket = buckets_.size() - 1;
    if (power == 0) {
        bucket = static_cast<size_t>(scaled);
    } else if (power <= kCoarsePowers) {
        bucket = static_cast<size_t>(kFine + (power - 1) * kCoarse + (scaled - kFine / 10));
    }
    ++buckets_[bucket];
    ++count_;
    longest_ = std::max(longest_, us);
}

int64_t RelayTimes::UpperEdge(size_t bucket) {
    if (bucket < kFine) return static_cast<int64_t>(bucket) + 1;
    const size_t coarse = bucket - kFine;
    int64_t width = 10;
    for (size_t power = 0; power < coarse / kCoarse; ++power)
        width *= 10;
    return static_cast<int64_t>(coarse % kCoarse + kFine / 10 + 1) * width;
}

RelayTimes::Summary RelayTimes::Take() {
    Summary summary{count_, 0, 0, longest_};
    // The smallest edge below which at least this share of the messages fall.
    auto edge = [this](uint64_t rank) {
        uint64_t seen = 0;
        for (size_t bucket = 0; bucket + 1 < buckets_.size(); ++bucket) {
            seen += buckets_[bucket];
            if (seen >= rank) return UpperEdge(bucket);
        }
        return longest_;
    };
    if (count_ > 0) {
        summary.medianUs = std::min(edge((count_ + 1) / 2), longest_);
        summary.p99Us = std::min(edge((count_ * 99 + 99) / 100), longest_);
    }
    *this = RelayTimes();
    return summary;
}
