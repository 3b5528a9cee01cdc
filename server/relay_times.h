// How long messages spend in the server, from their arrival to their
// forwarding, kept in buckets fine enough for a median and a 99th percentile:
// a microsecond wide below a millisecond, then three significant digits up to
// a second. Counting one costs a few divisions and an addition.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class RelayTimes {
public:
    struct Summary {
        uint64_t count;
        int64_t medianUs;  // the upper edge of the bucket it falls in
        int64_t p99Us;
        int64_t longestUs;
    };

    void Add(int64_t microseconds);
    // What was counted since the last time, and a fresh start.
    Summary Take();

private:
    static constexpr int kFine = 1000;       // one bucket a microsecond below this
    static constexpr int kCoarse = 900;      // 100 to 999 at each power of ten above
    static constexpr int kCoarsePowers = 3;  // up to a second; longer ones share the last bucket
    static int64_t UpperEdge(size_t bucket);

    std::array<uint64_t, kFine + kCoarse * kCoarsePowers + 1> buckets_{};
    uint64_t count_ = 0;
    int64_t longest_ = 0;
};
