/*
 * Runs a server program as a child process and follows what it prints. Start spawns the child with
 * its standard output on a pipe and gives the read end to a thread running Read, which queues
 * lines in lines_ under mutex_; WaitFor takes them off the front on the caller's thread. Stop and
 * Kill differ in the signal, then both go through Reap, which collects the child and joins the
 * thread. A pid_ of -1 means there is no child to signal.
 */
#include "server/server_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

extern char** environ;

bool ServerProcess::Start(const std::string& program, int port, const std::vector<std::string>& options) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    std::vector<std::string> words = {program, "--port", std::to_string(port), "--address", "127.0.0.1"};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change from here until the spawn is
    // done.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go: while it is open, Read would never see end of
    // file and the join in Reap would hang.
    close(pipeFds[1]);
    if (failed) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        close(pipeFds[0]);
        // A failed spawn leaves pid_ unspecified; -1 keeps Stop, Kill and the destructor from
        // signalling some other process.
        pid_ = -1;
        return false;
    }
    reader_ = std::thread(&ServerProcess::Read, this, pipeFds[0]);
    const std::string listening = WaitFor("listening on port", 30);
    // An empty string, from a timeout or a child that ended, fails this match as well. With port 0
    // asked for, the port printed here is the real one. On failure pid_ stays set, so the
    // destructor still ends the child.
    if (std::sscanf(listening.c_str(), "rolvo-server: listening on port %d", &port_) != 1) {
        std::fprintf(stderr, "%s did not start listening\n", program.c_str());
        port_ = 0;
        return false;
    }
    return true;
}

int ServerProcess::Stop() {
    if (pid_ < 0) return -1;
    kill(pid_, SIGTERM);
    return Reap();
}

void ServerProcess::Kill() {
    if (pid_ < 0) return;
    kill(pid_, SIGKILL);
    Reap();
}

void ServerProcess::Signal(int signal) const {
    if (pid_ >= 0) kill(pid_, signal);
}

int ServerProcess::Reap() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (reader_.joinable()) reader_.join();
    // A normal exit gives its status; a child ended by a signal, as after Kill, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ServerProcess::~ServerProcess() { Kill(); }

void ServerProcess::Read(int fd) {
    FILE* output = fdopen(fd, "r");
    char line[4096];
    // fgets keeps the newline and splits a line longer than 4095 characters into several entries.
    while (std::fgets(line, sizeof line, output)) {
        const std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
        // A server under load writes a line a room event: only the lines waited for are worth keeping.
        if (lines_.size() > 4096) lines_.pop_front();
        arrived_.notify_all();
    }
    std::fclose(output);
    const std::lock_guard lock(mutex_);
    // Set under the lock, so that WaitFor cannot miss it between its check and its wait.
    ended_ = true;
    arrived_.notify_all();
}

std::string ServerProcess::WaitFor(const std::string& text, int seconds) {
    std::unique_lock lock(mutex_);
    // Fixed once: lines that arrive without the text do not lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (true) {
        // The queue is emptied before ended_ is looked at, so the last lines of a child that has
        // exited are still searched.
        while (!lines_.empty()) {
            std::string line = std::move(lines_.front());
            lines_.pop_front();
            if (line.find(text) != std::string::npos) return line;
        }
        if (ended_ || arrived_.wait_until(lock, deadline) == std::cv_status::timeout) return {};
    }
}

double ServerProcess::ProcessorSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's name in parentheses: utime and stime are the 12th and 13th.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 1; index <= 13 && fields >> field; ++index)
        if (index >= 12) ticks += std::stod(field);
    // At 100 ticks a second, 250 ticks are 2.5 seconds.
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long ServerProcess::ResidentKiB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}
