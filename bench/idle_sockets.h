// Plain TCP connections that send nothing (the idle case of
// server_under_attack.cpp): opened all at once, spread over addresses of
// their own, and watched until the server closes them.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "bench/attacker.h"

class IdleSockets : public Attacker {
public:
    IdleSockets(int count, int perAddress, int port);
    ~IdleSockets() override;
    std::string Stop() override;

private:
    struct Socket {
        int fd = -1;  // -1 once closed
        int64_t startUs = 0;
        bool connected = false;
    };
    void Run();
    void Open(int index);
    void Connected(Socket& socket);
    void Readable(Socket& socket);
    void Closed(Socket& socket, const char* what);

    int perAddress_;
    int port_;
    int epoll_ = -1;
    std::vector<Socket> sockets_;
    Fates fates_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};
