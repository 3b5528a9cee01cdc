#include "tests/online/tcp_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Everything readable from one end written to the other; false once either is done.
bool Pass(int from, int to) {
    char buffer[16384];
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got <= 0) return false;
    for (ssize_t put = 0; put < got;) {
        const ssize_t wrote = write(to, buffer + put, static_cast<size_t>(got - put));
        if (wrote <= 0) return false;
        put += wrote;
    }
    return true;
}

}  // namespace

TcpRelay::TcpRelay(int serverPort) : serverPort_(serverPort) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 || pipe(wake_) != 0) {
        ADD_FAILURE() << "the relay cannot listen";
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread(&TcpRelay::Run, this);
}

TcpRelay::~TcpRelay() {
    stop_ = true;
    Wake();
    if (thread_.joinable()) thread_.join();
    for (const Pair& pair : pairs_) {
        close(pair.client);
        close(pair.server);
    }
    close(listener_);
    close(wake_[0]);
    close(wake_[1]);
}

void TcpRelay::Cut() {
    const int asked = ++cutsAsked_;
    Wake();
    while (cutsDone_ < asked)
        std::this_thread::yield();
}

void TcpRelay::Wake() {
    const char byte = 0;
    if (write(wake_[1], &byte, 1) != 1) ADD_FAILURE() << "cannot wake the relay";
}

void TcpRelay::Run() {
    while (!stop_) {
        std::vector<pollfd> watched = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        for (const Pair& pair : pairs_) {
            watched.push_back({pair.client, POLLIN, 0});
            watched.push_back({pair.server, POLLIN, 0});
        }
        if (poll(watched.data(), watched.size(), -1) < 0) continue;
        if (watched[1].revents) {
            char drained[64];
            if (read(wake_[0], drained, sizeof drained) < 0) continue;
            if (cutsDone_ < cutsAsked_) {
                for (const Pair& pair : pairs_) {
                    close(pair.client);
                    close(pair.server);
                }
                pairs_.clear();
                cutsDone_ = cutsAsked_.load();
                continue;
            }
        }
        std::vector<Pair> kept;
        for (size_t i = 0; i < pairs_.size(); ++i) {
            const Pair pair = pairs_[i];
            const short fromClient = watched[2 + 2 * i].revents, fromServer = watched[3 + 2 * i].revents;
            const bool open = (!fromClient || Pass(pair.client, pair.server)) &&
                              (!fromServer || Pass(pair.server, pair.client));
            if (open) {
                kept.push_back(pair);
            } else {
                close(pair.client);
                close(pair.server);
            }
        }
        pairs_ = kept;
        if (watched[0].revents) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            ++accepted_;
            const int server = socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in address = Loopback(serverPort_);
            if (connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                pairs_.push_back({client, server});
            } else {
                close(client);
                close(server);
            }
        }
    }
}
