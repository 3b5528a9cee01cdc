// A TCP relay on 127.0.0.1 that a test puts between one player and the
// server, and cuts as a network that fails: both ends of every connection it
// carries are closed at once, with no WebSocket goodbye. Connections made
// after a cut are carried again.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

class TcpRelay {
public:
    explicit TcpRelay(int serverPort);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    int port() const { return port_; }
    // Connections asked of it so far, carried or not (the server may be gone).
    int accepted() const { return accepted_; }
    // Returns once every connection carried so far is closed.
    void Cut();

private:
    struct Pair {
        int client;
        int server;
    };

    void Run();
    void Wake();

    int serverPort_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<int> cutsAsked_{0};
    std::atomic<int> cutsDone_{0};
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::vector<Pair> pairs_;  // the relay's thread alone touches them
    std::thread thread_;
};
