#include "server/silent_connections.h"

void SilentConnections::Opened(const void* connection, int64_t now) {
    silent_[connection] = ++nextSerial_;
    deadlines_.push_back({now + waitMs_, connection, nextSerial_});
}

void SilentConnections::Heard(const void* connection) {
    silent_.erase(connection);
    DropHeard();
}

std::vector<const void*> SilentConnections::Overdue(int64_t now, size_t most) {
    std::vector<const void*> overdue;
    while (overdue.size() < most && !deadlines_.empty() && deadlines_.front().when <= now) {
        const Deadline deadline = deadlines_.front();
        deadlines_.pop_front();
        const auto found = silent_.find(deadline.connection);
        if (found == silent_.end() || found->second != deadline.serial) continue;
        silent_.erase(found);
        overdue.push_back(deadline.connection);
    }
    DropHeard();
    return overdue;
}

int64_t SilentConnections::NextDeadline() const { return deadlines_.empty() ? -1 : deadlines_.front().when; }

// Deadlines of connections heard from meanwhile go from the front, so that
// the next deadline is a real one.
void SilentConnections::DropHeard() {
    while (!deadlines_.empty()) {
        const auto found = silent_.find(deadlines_.front().connection);
        if (found != silent_.end() && found->second == deadlines_.front().serial) return;
        deadlines_.pop_front();
    }
}
