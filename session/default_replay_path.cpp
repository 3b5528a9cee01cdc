/*
 * Builds replay paths from plain arguments, without reading the environment itself.
 */
#include "session/default_replay_path.h"

#include "protocol/replay_file.h"

std::string ReplayFolder(const char* dataHome, const char* home) {
    // With neither folder given, the path starts at "/.local/share".
    const std::string data = dataHome && *dataHome ? dataHome : std::string(home ? home : "") + "/.local/share";
    return data + "/" + kReplayFolder;
}

std::string DefaultReplayPath(const char* code, const char* seat, std::time_t when, const char* dataHome,
                              const char* home) {
    char time[32];
    // In local time; the stamp's 17 characters and terminator fit in 32.
    std::strftime(time, sizeof time, "-%Y%m%d-%H%M%S-", std::localtime(&when));
    return ReplayFolder(dataHome, home) + "/" + code + time + seat + kReplayExtension;
}
