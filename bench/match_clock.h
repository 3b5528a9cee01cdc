// The well-behaved match's figures in each case of server_under_attack.cpp:
// the time each input took from sender to receiver, and the longest wait
// between two inputs arriving at one of its clients.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

struct MatchRecord {
    std::vector<double> latenciesUs;
    int64_t longestGapUs = 0;
    int64_t longestGapEndUs = 0;  // from the case's start: where in the attack the server stalled
};

class MatchClock {
public:
    MatchClock(size_t cases, int clients) : records_(cases), lastHeardUs_(clients) {}
    // From now, what the clients hear counts in case `index`.
    void Begin(int index);
    // On the match's thread, for each input a client hears.
    void Heard(int client, double latencyUs, int64_t heardUs);
    // Once the match has stopped.
    const MatchRecord& Record(size_t index) const { return records_[index]; }

private:
    std::vector<MatchRecord> records_;
    std::atomic<int> case_ = -1;
    std::atomic<int64_t> caseStartUs_ = 0;
    std::vector<int64_t> lastHeardUs_;
};
