// What the kernel knows of a connection's bytes, for the rules that go by
// what the peer really does rather than by what it says: whether it reads
// what it is sent, how much it makes the server read.
#pragma once

#include <cstdint>
#include <optional>

struct TcpCounters {
    uint64_t acked;     // sent bytes the peer acknowledged, so took into its buffer
    uint64_t received;  // bytes that came in, read or not
    uint32_t unsent;    // bytes in the send queue, not sent or not acknowledged
    uint32_t unread;    // bytes come in that the server has not read yet
};

// Nothing if the descriptor is no TCP socket, or is gone.
std::optional<TcpCounters> ReadTcpCounters(int fd);
