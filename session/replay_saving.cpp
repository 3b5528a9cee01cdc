#include "session/replay_saving.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "online/confirmed_match.h"
#include "rollback/tick_clock.h"
#include "protocol/replay_file.h"
#include "session/session.h"

namespace {

// About five seconds of play between rewrites.
constexpr int kRewriteTicks = 5000 / static_cast<int>(kTickMs);

struct ReplayFile {
    std::string path;  // once first written
    int writtenTicks = 0;
    bool failed = false;
    bool saved = false;
};

ReplayFile g_file;

bool Write(const ConfirmedMatch& match) {
    if (g_file.path.empty())
        g_file.path = !g_options.saveReplay.empty()
                          ? g_options.saveReplay
                          : DefaultReplayPath(match.status().code, std::time(nullptr), std::getenv("XDG_DATA_HOME"),
                                              std::getenv("HOME"));
    const Replay replay = match.ConfirmedReplay();
    g_file.writtenTicks = static_cast<int>(replay.log.BothTicks());
    const std::vector<uint8_t> bytes = WriteReplay(replay);
    const std::filesystem::path folder = std::filesystem::path(g_file.path).parent_path();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    // Written beside it and then put in its place: a program that dies while
    // writing leaves the last whole replay, never half of one.
    const std::string part = g_file.path + ".part";
    FILE* file = std::fopen(part.c_str(), "wb");
    bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int error = errno;
    if (file && std::fclose(file) != 0) {
        written = false;
        error = errno;
    }
    if (written && std::rename(part.c_str(), g_file.path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (file && !written) std::remove(part.c_str());
    if (!written && !g_file.failed)
        std::fprintf(stderr, "rolvo: cannot write the replay to %s: %s\n", g_file.path.c_str(), std::strerror(error));
    g_file.failed = !written;
    return written;
}

}  // namespace

void KeepReplay(const ConfirmedMatch& match) {
    if (g_file.saved || match.ConfirmedTicks() < g_file.writtenTicks + kRewriteTicks) return;
    Write(match);
}

void SaveReplay(const ConfirmedMatch& match) {
    if (g_file.saved || match.ConfirmedTicks() == 0) return;
    g_file.saved = true;
    if (Write(match)) std::printf("Replay saved to %s\n", g_file.path.c_str());
}

std::string DefaultReplayPath(const char* code, std::time_t when, const char* dataHome, const char* home) {
    const std::string data = dataHome && *dataHome ? dataHome : std::string(home ? home : "") + "/.local/share";
    char name[48];
    std::strftime(name, sizeof name, "-%Y%m%d-%H%M%S", std::localtime(&when));
    return data + "/" + kReplayFolder + "/" + code + name + kReplayExtension;
}
