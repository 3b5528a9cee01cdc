// When a connection that dropped is made again. At once, for a server that
// died has others behind the proxy to take its rooms over: a tenth of a
// second later, then half a second, then twice as long each time, up to
// eight seconds. Back in the room, the next drop starts from the first again.
#pragma once

#include <algorithm>
#include <cstdint>

class Backoff {
public:
    static constexpr int kFirstRetryMs = 100;
    static constexpr int kSecondRetryMs = 500;
    static constexpr int kLongestRetryMs = 8000;

    // A try failed at `now` (ms): the next is due a step later than the last.
    void Failed(int64_t now) {
        retryAt_ = now + retryMs_;
        retryMs_ = std::clamp(retryMs_ * 2, kSecondRetryMs, kLongestRetryMs);
    }
    // The next try is due at `now`, whatever the steps so far.
    void RetryAt(int64_t now) { retryAt_ = now; }
    void Succeeded() { retryMs_ = kFirstRetryMs; }
    bool Due(int64_t now) const { return now >= retryAt_; }

private:
    int64_t retryAt_ = 0;
    int retryMs_ = kFirstRetryMs;
};
