#include "server/options.h"

#include <charconv>
#include <string_view>

const char kServerUsage[] =
    "Usage: rolvo-server [options]\n"
    "Holds the rooms of Rolvo's online play over WebSocket, and serves the\n"
    "browser build's page over HTTP on the same port.\n"
    "\n"
    "  --port N             listen on port N (default 8080; 0 picks a free one)\n"
    "  --address ADDRESS    listen on this address only (default: every address)\n"
    "  --web DIR            serve the files in DIR, the browser build's page\n"
    "  --rejoin-seconds N   keep a dropped player's seat N seconds (default 60)\n"
    "  --help               show this and end\n";

namespace {

bool ParseNumber(std::string_view text, int low, int high, int* value) {
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

}  // namespace

bool ParseServerOptions(int argc, char** argv, ServerOptions* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help") {
            options->help = true;
            continue;
        }
        const bool known = option == "--port" || option == "--address" || option == "--web" ||
                           option == "--rejoin-seconds";
        if (!known) {
            *error = "unknown option " + std::string(option);
            return false;
        }
        if (i + 1 == argc) {
            *error = std::string(option) + " needs a value";
            return false;
        }
        const std::string_view value = argv[++i];
        if (option == "--port" && !ParseNumber(value, 0, 65535, &options->port)) {
            *error = "--port takes a port number, 0 to 65535";
            return false;
        }
        if (option == "--rejoin-seconds" && !ParseNumber(value, 1, 3600, &options->rejoinSeconds)) {
            *error = "--rejoin-seconds takes 1 to 3600";
            return false;
        }
        if (option == "--address") options->address = value;
        if (option == "--web") options->webDir = value;
    }
    return true;
}
