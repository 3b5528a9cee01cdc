// rolvo-server's command line.
#pragma once

#include <string>
#include <vector>

#include "protocol/endpoint.h"
#include "protocol/messages.h"
#include "server/lobby.h"

struct ServerOptions {
    int port = kDefaultPort;   // 0: the system picks a free one
    std::string address;       // empty: every address
    std::string webDir;        // empty: no files served
    // How long a dropped player's seat waits.
    int rejoinSeconds = kSeatKeptSeconds;
    std::string trustedProxy;  // connections from here name their client in X-Forwarded-For
    std::string keyFile;       // the seat tokens' key, shared behind a proxy; empty: a key of its own
    std::string redis;         // HOST:PORT or a socket's path; empty: no quick match
    // Connections held at once, in all (also bounded by the descriptors the
    // server may open) and from one address (not the trusted proxy's).
    int maxConnections = 10000;
    int maxConnectionsPerAddress = 64;
    LobbyLimits limits;
    bool help = false;
};

// Where a number option's value goes, in the unit the command line takes.
struct NumberField {
    int (*get)(const ServerOptions& options);
    void (*set)(ServerOptions& options, int value);
};

// One option: how the usage shows it and where its value goes, a text's or a
// number's (from low to high).
struct ServerOption {
    const char* name;
    const char* value;  // what the usage calls it
    const char* help;   // may run over lines; "{}" is where a number's default goes
    std::string ServerOptions::*text = nullptr;
    NumberField number = {};
    int low = 0, high = 0;
};

// Every option but --help, in the usage's order.
const std::vector<ServerOption>& ServerOptionTable();

// Made from the table, with the defaults of a default ServerOptions, so that
// the text cannot tell another default than the code has.
const std::string& ServerUsage();

// False, with what is wrong in *error, for an unknown option or a bad value.
bool ParseServerOptions(int argc, char** argv, ServerOptions* options, std::string* error);
