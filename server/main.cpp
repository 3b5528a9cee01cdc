#include <cstdio>
#include <string>

#include "server/options.h"
#include "server/websocket_server.h"

int main(int argc, char** argv) {
    // One line a room event, as it happens, also into a pipe or a journal.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ServerOptions options;
    std::string error;
    if (!ParseServerOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "rolvo-server: %s\n\n%s", error.c_str(), ServerUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(ServerUsage().c_str(), stdout);
        return 0;
    }
    return Serve(options);
}
