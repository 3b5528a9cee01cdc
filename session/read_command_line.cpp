#include <cstdio>
#include <cstdlib>
#include <string>

#include "online/server_address.h"
#include "session/kept_settings.h"
#include "session/session.h"

Options g_options;
Settings g_settings;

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
    // Checked at start, whether online play comes from the command line or later from the menu.
    const char* named = std::getenv("ROLVO_SERVER");
    ServerAddress address;
    if (named && *named && !ParseServerAddress(named, &address)) {
        std::fprintf(stderr, "rolvo: ROLVO_SERVER is %s, not HOST:PORT\n", named);
        *exitStatus = 2;
        return false;
    }
    return true;
}

std::string OnlineServer() {
    if (!g_options.server.empty()) return g_options.server;
    const char* named = std::getenv("ROLVO_SERVER");
    return named && *named ? named : g_settings.server;
}
