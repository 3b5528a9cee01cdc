#include <algorithm>

#include "online/server_address.h"
#include "session/mode_switches.h"
#include "session/session.h"

namespace {

ServerAddress Server() {
    ServerAddress server;
    ParseServerAddress(g_options.server, &server);
    return server;
}

RoomCode Code(const std::string& text) {
    RoomCode code{};
    std::copy_n(text.begin(), std::min(text.size(), code.size()), code.begin());
    return code;
}

OnlineSettings Seat() {
    OnlineSettings settings;
    settings.server = Server();
    if (!g_options.join.empty()) settings.join = Code(g_options.join);
    settings.quick = g_options.quick;
    settings.computerLevel = g_options.level;
    return settings;
}

}  // namespace

// The one place that asks which mode the command line wants.
bool StartSession(int* exitStatus) {
    if (!g_options.replay.empty()) {
        if (StartReplay(g_options.replay.c_str())) return true;
        *exitStatus = 1;
        return false;
    }
    if (!g_options.watch.empty())
        StartWatching(Server(), Code(g_options.watch), g_options.saveReplay);
    else if (g_options.online())
        StartOnline(Seat(), {g_options.computer[0], g_options.computer[1]}, g_options.saveReplay);
    else
        StartLocalGame(FirstGameSeed());
    return true;
}
