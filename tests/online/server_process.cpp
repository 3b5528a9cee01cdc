#include "tests/online/server_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include <gtest/gtest.h>

namespace {

constexpr auto kLimit = std::chrono::seconds(30);

}  // namespace

ServerProcess::ServerProcess(int port, int rejoinSeconds, const std::string& keyFile) {
    int out[2];
    if (pipe(out) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    const std::string portText = std::to_string(port);
    const std::string rejoinText = std::to_string(rejoinSeconds);
    std::vector<const char*> arguments = {ROLVO_SERVER_PROGRAM, "--port", portText.c_str(), "--address",
                                          "127.0.0.1", "--rejoin-seconds", rejoinText.c_str()};
    if (!keyFile.empty()) arguments.insert(arguments.end(), {"--key", keyFile.c_str()});
    arguments.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(ROLVO_SERVER_PROGRAM, const_cast<char* const*>(arguments.data()));
        _exit(127);
    }
    close(out[1]);
    reader_ = std::thread(&ServerProcess::Read, this, out[0]);
    std::unique_lock lock(mutex_);
    const bool listening = changed_.wait_for(lock, kLimit, [&] {
        for (const std::string& line : lines_)
            if (std::sscanf(line.c_str(), "rolvo-server: listening on port %d", &port_) == 1) return true;
        return ended_;
    });
    if (!listening || port_ == 0) ADD_FAILURE() << "rolvo-server did not start listening";
}

ServerProcess::~ServerProcess() {
    Kill();
    if (reader_.joinable()) reader_.join();
}

bool ServerProcess::WaitForLine(const std::string& text) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kLimit, [&] {
        for (const std::string& line : lines_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    });
}

void ServerProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void ServerProcess::Read(int fd) {
    FILE* in = fdopen(fd, "r");
    char line[512];
    while (in && std::fgets(line, sizeof line, in)) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
        changed_.notify_all();
    }
    if (in) std::fclose(in);
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}
