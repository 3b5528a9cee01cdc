// rolvo-server run by a benchmark on a free port of 127.0.0.1: its output
// read all along on a thread of its own (so that its log never fills the pipe
// and holds it up), its figures asked for with SIGUSR1, and what it costs the
// machine read from /proc.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ServerProcess {
public:
    // False, with the reason on standard error, when it does not start listening.
    bool Start(const std::string& program, const std::vector<std::string>& options);
    // Ends it with SIGTERM; its exit status.
    int Stop();
    ~ServerProcess();

    int Port() const { return port_; }
    // The next line of its output that holds `text`, waiting up to `seconds`; empty if none came.
    std::string WaitFor(const std::string& text, int seconds);
    // Its figures since the last time: the line SIGUSR1 makes it write.
    std::string Figures();
    // Processor time used so far, user and system, in seconds.
    double ProcessorSeconds() const;
    // Resident memory now, in KiB.
    long ResidentKiB() const;

private:
    void Read(int fd);

    pid_t pid_ = -1;
    int port_ = 0;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::string> lines_;
    bool ended_ = false;
};
