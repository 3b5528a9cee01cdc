// How many connections the server holds, in all and from one address. They
// are counted as the kernel hands each over, before a byte of it is read, so
// that turning one away costs no more than closing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

class ConnectionCaps {
public:
    ConnectionCaps(size_t total, size_t perAddress) : total_(total), perAddress_(perAddress) {}

    enum Verdict { ADMITTED, REFUSED_TOTAL, REFUSED_ADDRESS };
    // Whether one more from the address (its AddressKey) may come in; the
    // trusted proxy counts in the total only, as it holds its own clients
    // to their limits.
    Verdict Admit(const std::string& address, bool perAddress);
    // The connection came in under the address, and counts until Release.
    void Hold(const void* connection, const std::string& address);
    void Release(const void* connection);

    size_t total() const { return total_; }
    size_t held() const { return holders_.size(); }
    struct Refusals {
        uint64_t total = 0;    // the server was full
        uint64_t address = 0;  // their address was
    };
    // Those turned away since the last call.
    Refusals TakeRefusals();

private:
    size_t total_;
    size_t perAddress_;
    std::unordered_map<const void*, std::string> holders_;
    std::unordered_map<std::string, size_t> perKey_;  // only addresses holding some
    Refusals refusals_;
};
