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
    if (g_options.online() && g_options.server.empty()) {
        const char* named = std::getenv("ROLVO_SERVER");
        g_options.server = named && *named ? named : g_settings.server;
        ServerAddress address;
        if (!ParseServerAddress(g_options.server, &address)) {
            std::fprintf(stderr, "rolvo: ROLVO_SERVER is %s, not HOST:PORT\n", g_options.server.c_str());
            *exitStatus = 2;
            return false;
        }
    }
    return true;
}
