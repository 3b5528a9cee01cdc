// Connections that have sent no whole request since they came, and when each
// is given up. lws would time them out itself, but all that came in one
// burst at once, in one turn of the loop; the transport instead closes the
// overdue ones a few at a time, turn after turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

class SilentConnections {
public:
    explicit SilentConnections(int64_t waitMs) : waitMs_(waitMs) {}

    void Opened(const void* connection, int64_t now);
    // A request came, or the connection went: it is none of these any more.
    void Heard(const void* connection);
    // Up to `most` of those silent since `waitMs` or longer, oldest first;
    // each is forgotten as it is handed out.
    std::vector<const void*> Overdue(int64_t now, size_t most);
    // When the oldest is overdue, or -1 for none.
    int64_t NextDeadline() const;

private:
    struct Deadline {
        int64_t when;
        const void* connection;
        uint64_t serial;  // a connection's pointer comes again once it is freed
    };
    void DropHeard();

    int64_t waitMs_;
    uint64_t nextSerial_ = 0;
    std::unordered_map<const void*, uint64_t> silent_;  // by the serial of its deadline
    std::deque<Deadline> deadlines_;                    // in the order they fall
};
