// rolvo-server run by a test on 127.0.0.1: on a free port, or on a given one
// to come back where a killed server was, with a key file of seat tokens to
// take over the rooms of a server with the same key. Its lines are read as they come,
// and every wait has a generous limit.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ServerProcess {
public:
    // Fails the test, with port() 0, when the server does not start listening.
    explicit ServerProcess(int port = 0, int rejoinSeconds = 60, const std::string& keyFile = "");
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    // Waits for a line holding `text`; false after the limit.
    bool WaitForLine(const std::string& text);
    // Gone at once, as a crash or a pulled cable would take it.
    void Kill();

private:
    void Read(int fd);

    pid_t pid_ = -1;
    int port_ = 0;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool ended_ = false;
};
