// rolvo-server run by a test: on a free port, or on a given one to come back
// where a killed server was, with a key file of seat tokens to take over the
// rooms of a server with the same key.
#pragma once

#include <string>

#include "server/server_process.h"

class TestServer : public ServerProcess {
public:
    // Fails the test, with port() 0, when the server does not start listening.
    explicit TestServer(int port = 0, int rejoinSeconds = 60, const std::string& keyFile = "");
    // Waits for a line holding `text`; false after the limit.
    bool WaitForLine(const std::string& text);
};
