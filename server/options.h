// rolvo-server's command line.
#pragma once

#include <string>

struct ServerOptions {
    int port = 8080;            // 0: the system picks a free one
    std::string address;        // empty: every address
    std::string webDir;         // empty: no files served
    int rejoinSeconds = 60;     // how long a dropped player's seat waits
    bool help = false;
};

extern const char kServerUsage[];

// False, with what is wrong in *error, for an unknown option or a bad value.
bool ParseServerOptions(int argc, char** argv, ServerOptions* options, std::string* error);
