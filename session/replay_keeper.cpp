#include "session/replay_keeper.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "online/confirmed_match.h"
#include "protocol/replay_file.h"
#include "rollback/tick_clock.h"
#include "session/default_replay_path.h"

namespace {

// About five seconds of play between rewrites.
constexpr int kRewriteTicks = 5000 / static_cast<int>(kTickMs);

// The seat the match is followed from, as the default file name tells it.
const char* SeatName(const OnlineStatus& status) {
    if (status.spectator) return "spectator";
    return status.host ? "player1" : "player2";
}

}  // namespace

void ReplayKeeper::Keep(const ConfirmedMatch& match) {
    if (saved_ || match.ConfirmedTicks() < writtenTicks_ + kRewriteTicks) return;
    Write(match);
}

void ReplayKeeper::Save(const ConfirmedMatch& match) {
    if (saved_ || match.ConfirmedTicks() == 0) return;
    saved_ = true;
    if (Write(match)) std::printf("Replay saved to %s\n", path_.c_str());
}

bool ReplayKeeper::Write(const ConfirmedMatch& match) {
    if (path_.empty())
        path_ = DefaultReplayPath(match.status().code, SeatName(match.status()), std::time(nullptr),
                                  std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    writtenTicks_ = match.ConfirmedTicks();
    const std::vector<uint8_t> bytes = WriteReplay(match.ConfirmedReplay());
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    // Written beside it and then put in its place: a program that dies while
    // writing leaves the last whole replay, never half of one.
    const std::string part = path_ + ".part";
    FILE* file = std::fopen(part.c_str(), "wb");
    bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int error = errno;
    if (file && std::fclose(file) != 0) {
        written = false;
        error = errno;
    }
    if (written && std::rename(part.c_str(), path_.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (file && !written) std::remove(part.c_str());
    if (!written && !failed_)
        std::fprintf(stderr, "rolvo: cannot write the replay to %s: %s\n", path_.c_str(), std::strerror(error));
    failed_ = !written;
    return written;
}
