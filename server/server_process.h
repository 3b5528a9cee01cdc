// rolvo-server run by a test or a benchmark on 127.0.0.1: its output read all
// along on a thread of its own (so that its log never fills the pipe and holds
// it up), every wait with a limit, and what it costs the machine read from /proc.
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
    ServerProcess() = default;
    // Killed, if it still runs.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts `program` listening on `port` (0: a free one) with `options`
    // besides; false, with the reason on standard error, when it does not
    // start listening.
    bool Start(const std::string& program, int port, const std::vector<std::string>& options);
    int port() const { return port_; }
    // The first line not yet taken that holds `text`, waiting up to `seconds`;
    // empty if none came. The lines before it are taken too.
    std::string WaitFor(const std::string& text, int seconds);
    // Ends it with SIGTERM; its exit status, or -1.
    int Stop();
    // Gone at once, as a crash or a pulled cable would take it.
    void Kill();
    // SIGUSR1 has it write its figures.
    void Signal(int signal) const;

    // Processor time used so far, user and system, in seconds.
    double ProcessorSeconds() const;
    // Resident memory now, in KiB.
    long ResidentKiB() const;

private:
    void Read(int fd);
    int Reap();

    pid_t pid_ = -1;
    int port_ = 0;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::string> lines_;
    bool ended_ = false;
};
