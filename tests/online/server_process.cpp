#include "tests/online/server_process.h"

#include <gtest/gtest.h>

namespace {

constexpr int kLimitSeconds = 30;

}  // namespace

TestServer::TestServer(int port, int rejoinSeconds, const std::string& keyFile) {
    // The tests turn their matches as fast as the machine goes, far faster than
    // the game's own time: the limit of messages a second, tested on its own,
    // would cut them off at a rate that depends on the machine.
    std::vector<std::string> options = {"--rejoin-seconds", std::to_string(rejoinSeconds),
                                        "--max-messages-per-second", "1000000"};
    if (!keyFile.empty()) options.insert(options.end(), {"--key", keyFile});
    if (!Start(ROLVO_SERVER_PROGRAM, port, options)) ADD_FAILURE() << "rolvo-server did not start listening";
}

bool TestServer::WaitForLine(const std::string& text) { return !WaitFor(text, kLimitSeconds).empty(); }
