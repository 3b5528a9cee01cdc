// rolvo-server's command line.
#pragma once

#include <string>

#include "server/lobby.h"

struct ServerOptions {
    int port = 8080;            // 0: the system picks a free one
    std::string address;        // empty: every address
    std::string webDir;         // empty: no files served
    int rejoinSeconds = 60;     // how long a dropped player's seat waits
    std::string trustedProxy;   // connections from here name their client in X-Forwarded-For
    std::string keyFile;        // the seat tokens' key, shared behind a proxy; empty: a key of its own
    std::string redis;          // HOST:PORT or a socket's path; empty: no quick match
    // Connections held at once, in all (also bounded by the descriptors the
    // server may open) and from one address (not the trusted proxy's).
    int maxConnections = 10000;
    int maxConnectionsPerAddress = 64;
    LobbyLimits limits;
    bool help = false;
};

extern const char kServerUsage[];

// False, with what is wrong in *error, for an unknown option or a bad value.
bool ParseServerOptions(int argc, char** argv, ServerOptions* options, std::string* error);
