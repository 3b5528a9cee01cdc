#include "session/default_replay_path.h"

#include "protocol/replay_file.h"

std::string DefaultReplayPath(const char* code, std::time_t when, const char* dataHome, const char* home) {
    const std::string data = dataHome && *dataHome ? dataHome : std::string(home ? home : "") + "/.local/share";
    char name[48];
    std::strftime(name, sizeof name, "-%Y%m%d-%H%M%S", std::localtime(&when));
    return data + "/" + kReplayFolder + "/" + code + name + kReplayExtension;
}
