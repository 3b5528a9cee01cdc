// Now on the steady clock, which no change of the wall clock moves: what the
// server's deadlines and the light clients' stamps count on.
#pragma once

#include <chrono>
#include <cstdint>

inline int64_t NowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

inline int64_t NowMs() { return NowUs() / 1000; }
