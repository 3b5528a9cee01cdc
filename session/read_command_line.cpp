#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "online/server_address.h"
#include "session/kept_settings.h"
#include "session/session.h"

Options g_options;
Settings g_settings;

namespace {

// ROLVO_SERVER's address when it names one as HOST:PORT.
std::optional<std::string> ServerNamedByEnvironment() {
    const char* named = std::getenv("ROLVO_SERVER");
    ServerAddress address;
    if (!named || !*named || !ParseServerAddress(named, &address)) return std::nullopt;
    return named;
}

}  // namespace

bool ReadCommandLine(LPCSTR commandLine, int* exitStatus) {
    // What the command line names wins over the settings.
    g_settings = LoadKeptSettings();
    g_options.hud = g_settings.hud;
    g_options.level = g_settings.computerLevel;
    std::string error;
    if (!ParseOptions(commandLine, &g_options, &error)) {
        std::fprintf(stderr, "rolvo: %s\n%s", error.c_str(), OptionsUsage());
        *exitStatus = 2;
        return false;
    }
    if (g_options.help) {
        std::printf("%s", OptionsUsage());
        *exitStatus = 0;
        return false;
    }
    // Online play asked for here must not start on a server nobody meant; the
    // menu's online play passes a bad one over for the settings' (OnlineServer).
    if (g_options.online() && g_options.server.empty() && !ServerNamedByEnvironment()) {
        const char* named = std::getenv("ROLVO_SERVER");
        if (named && *named) {
            std::fprintf(stderr, "rolvo: ROLVO_SERVER is %s, not HOST:PORT\n", named);
            *exitStatus = 2;
            return false;
        }
    }
    return true;
}

std::string OnlineServer() {
    if (!g_options.server.empty()) return g_options.server;
    return ServerNamedByEnvironment().value_or(g_settings.server);
}
