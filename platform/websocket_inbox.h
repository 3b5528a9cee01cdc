// The messages a WebSocket backend has received, whole and in order, until
// the program reads them.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

struct WebSocketInbox {
    std::deque<std::vector<uint8_t>> messages;

    bool Take(std::vector<uint8_t>* message) {
        if (messages.empty()) return false;
        *message = std::move(messages.front());
        messages.pop_front();
        return true;
    }
};
