#include "server/options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>

#include "server/address_key.h"

const char kServerUsage[] =
    "Usage: rolvo-server [options]\n"
    "Holds the rooms of Rolvo's online play over WebSocket, and serves the\n"
    "browser build's page over HTTP on the same port.\n"
    "\n"
    "  --port N                      listen on port N (default 8080; 0 picks a free one)\n"
    "  --address ADDRESS             listen on this address only (default: every address)\n"
    "  --web DIR                     serve the files in DIR, the browser build's page\n"
    "  --rejoin-seconds N            keep a dropped player's seat N seconds (default 60)\n"
    "  --trusted-proxy ADDRESS       take the clients' addresses from X-Forwarded-For\n"
    "                                on connections from ADDRESS, the proxy's\n"
    "  --key FILE                    the key of the seats' tokens, the same for every\n"
    "                                server behind one proxy (default: one of its own)\n"
    "  --redis HOST:PORT|PATH        the Redis of the quick matches' waiting list\n"
    "                                (default: no quick match)\n"
    "  --max-messages-per-second N   a connection's messages a second (default 200)\n"
    "  --max-rooms-per-address N     rooms open from one address (default 20)\n"
    "  --max-spectators N            spectators in one room (default 32)\n"
    "  --max-guesses-per-minute N    unknown room codes one address may try (default 20)\n"
    "  --max-watches-per-second N    rooms one address may start watching a second (default 2)\n"
    "  --join-seconds N              a connection's time to join a room (default 20)\n"
    "  --max-connections N           connections held at once (default 10000, and\n"
    "                                no more than half the descriptors it may open)\n"
    "  --max-connections-per-address N\n"
    "                                connections from one address, an IPv6 one's /64\n"
    "                                (default 64; the trusted proxy's are not capped)\n"
    "  --help                        show this and end\n";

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
    int joinSeconds = static_cast<int>(options->limits.joinMs / 1000);
    LobbyLimits& limits = options->limits;
    const struct {
        std::string_view name;
        int low, high;
        int* value;
    } numbers[] = {
        {"--port", 0, 65535, &options->port},
        {"--rejoin-seconds", 1, 3600, &options->rejoinSeconds},
        {"--max-messages-per-second", 1, 1000000, &limits.messagesPerSecond},
        {"--max-rooms-per-address", 1, 1000000, &limits.roomsPerAddress},
        {"--max-spectators", 0, 65535, &limits.spectatorsPerRoom},
        {"--max-guesses-per-minute", 0, 1000000, &limits.guessesPerMinute},
        {"--max-watches-per-second", 1, 1000000, &limits.watchesPerSecond},
        {"--join-seconds", 1, 3600, &joinSeconds},
        {"--max-connections", 1, 1000000, &options->maxConnections},
        {"--max-connections-per-address", 1, 1000000, &options->maxConnectionsPerAddress},
    };
    const struct {
        std::string_view name;
        std::string* value;
    } texts[] = {
        {"--address", &options->address},
        {"--web", &options->webDir},
        {"--trusted-proxy", &options->trustedProxy},
        {"--key", &options->keyFile},
        {"--redis", &options->redis},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help") {
            options->help = true;
            continue;
        }
        const auto number = std::find_if(std::begin(numbers), std::end(numbers),
                                         [option](const auto& n) { return n.name == option; });
        const auto text = std::find_if(std::begin(texts), std::end(texts),
                                       [option](const auto& t) { return t.name == option; });
        if (number == std::end(numbers) && text == std::end(texts)) {
            *error = "unknown option " + std::string(option);
            return false;
        }
        if (i + 1 == argc) {
            *error = std::string(option) + " needs a value";
            return false;
        }
        const std::string_view value = argv[++i];
        if (text != std::end(texts)) {
            *text->value = value;
        } else if (!ParseNumber(value, number->low, number->high, number->value)) {
            *error = std::string(option) + " takes " + std::to_string(number->low) + " to " +
                     std::to_string(number->high);
            return false;
        }
    }
    limits.joinMs = int64_t{joinSeconds} * 1000;
    if (!options->trustedProxy.empty()) {
        const std::optional<std::string> proxy = PlainAddress(options->trustedProxy);
        if (!proxy) {
            *error = "--trusted-proxy takes an address";
            return false;
        }
        options->trustedProxy = *proxy;
    }
    return true;
}
