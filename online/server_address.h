// Where the server of online play is, as --server, ROLVO_SERVER and the page
// name it: HOST:PORT.
#pragma once

#include <string>
#include <string_view>

#include "protocol/endpoint.h"

// The server at its own default port, on this machine.
inline const std::string kDefaultServer = "127.0.0.1:" + std::to_string(kDefaultPort);

struct ServerAddress {
    std::string host;  // a name, an IPv4 address, or an IPv6 one without its brackets
    int port = 0;
};

// False for anything but HOST:PORT with a port of 1 to 65535; an IPv6 host
// comes in brackets, [::1]:8080.
bool ParseServerAddress(std::string_view text, ServerAddress* address);
