#include "server/options.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "server/address_key.h"

namespace {

template <int ServerOptions::*field>
constexpr NumberField kOwn = {[](const ServerOptions& o) { return o.*field; },
                              [](ServerOptions& o, int value) { o.*field = value; }};

template <int LobbyLimits::*field>
constexpr NumberField kLimit = {[](const ServerOptions& o) { return o.limits.*field; },
                                [](ServerOptions& o, int value) { o.limits.*field = value; }};

// The lobby counts in milliseconds, the command line in seconds.
constexpr NumberField kJoinSeconds = {
    [](const ServerOptions& o) { return static_cast<int>(o.limits.joinMs / 1000); },
    [](ServerOptions& o, int seconds) { o.limits.joinMs = int64_t{seconds} * 1000; }};

constexpr int kMany = 1000000;

// "  --port N      listen on ...", the help in a column of its own, below a
// name too long for it.
std::string UsageLine(const char* name, const char* value, std::string help) {
    constexpr size_t kHelpColumn = 32;
    const std::string indent(kHelpColumn, ' ');
    std::string line = std::string("  ") + name + (value ? std::string(" ") + value : "");
    if (line.size() < kHelpColumn)
        line.resize(kHelpColumn, ' ');
    else
        line += "\n" + indent;
    for (char c : help)
        line += c == '\n' ? "\n" + indent : std::string(1, c);
    return line + "\n";
}

std::string WithDefault(const ServerOption& option, const ServerOptions& defaults) {
    std::string help = option.help;
    if (const size_t at = help.find("{}"); option.number.get && at != std::string::npos)
        help.replace(at, 2, std::to_string(option.number.get(defaults)));
    return help;
}

bool ParseNumber(std::string_view text, int low, int high, int* value) {
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high)
        return false;
    *value = parsed;
    return true;
}

}  // namespace

const std::vector<ServerOption>& ServerOptionTable() {
    static const std::vector<ServerOption> table = {
        {"--port", "N", "listen on port N (default {}; 0 picks a free one)", nullptr,
         kOwn<&ServerOptions::port>, 0, 65535},
        {"--address", "ADDRESS", "listen on this address only (default: every address)",
         &ServerOptions::address},
        {"--web", "DIR", "serve the files in DIR, the browser build's page", &ServerOptions::webDir},
        {"--rejoin-seconds", "N", "keep a dropped player's seat N seconds (default {})", nullptr,
         kOwn<&ServerOptions::rejoinSeconds>, 1, 3600},
        {"--trusted-proxy", "ADDRESS",
         "take the clients' addresses from X-Forwarded-For\non connections from ADDRESS, the proxy's",
         &ServerOptions::trustedProxy},
        {"--key", "FILE",
         "the key of the seats' tokens, the same for every\nserver behind one proxy (default: one of its "
         "own)",
         &ServerOptions::keyFile},
        {"--redis", "HOST:PORT|PATH",
         "the Redis of the quick matches' waiting list\n(default: no quick match)", &ServerOptions::redis},
        {"--max-messages-per-second", "N", "a connection's messages a second (default {})", nullptr,
         kLimit<&LobbyLimits::messagesPerSecond>, 1, kMany},
        {"--max-rooms-per-address", "N", "rooms open from one address (default {})", nullptr,
         kLimit<&LobbyLimits::roomsPerAddress>, 1, kMany},
        {"--max-spectators", "N", "spectators in one room (default {})", nullptr,
         kLimit<&LobbyLimits::spectatorsPerRoom>, 0, 65535},
        {"--max-guesses-per-minute", "N", "unknown room codes one address may try (default {})", nullptr,
         kLimit<&LobbyLimits::guessesPerMinute>, 0, kMany},
        {"--max-watches-per-second", "N", "rooms one address may start watching a second (default {})",
         nullptr, kLimit<&LobbyLimits::watchesPerSecond>, 1, kMany},
        {"--join-seconds", "N", "a connection's time to join a room (default {})", nullptr, kJoinSeconds, 1,
         3600},
        {"--max-connections", "N",
         "connections held at once (default {}, and\nno more than half the descriptors it may open)", nullptr,
         kOwn<&ServerOptions::maxConnections>, 1, kMany},
        {"--max-connections-per-address", "N",
         "connections from one address, an IPv6 one's /64\n(default {}; the trusted proxy's are not capped)",
         nullptr, kOwn<&ServerOptions::maxConnectionsPerAddress>, 1, kMany},
    };
    return table;
}

const std::string& ServerUsage() {
    static const std::string usage = [] {
        const ServerOptions defaults;
        std::string text =
            "Usage: rolvo-server [options]\n"
            "Holds the rooms of Rolvo's online play over WebSocket, and serves the\n"
            "browser build's page over HTTP on the same port.\n"
            "\n";
        for (const ServerOption& option : ServerOptionTable())
            text += UsageLine(option.name, option.value, WithDefault(option, defaults));
        return text + UsageLine("--help", nullptr, "show this and end");
    }();
    return usage;
}

bool ParseServerOptions(int argc, char** argv, ServerOptions* options, std::string* error) {
    const std::vector<ServerOption>& table = ServerOptionTable();
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--help") {
            options->help = true;
            continue;
        }
        const auto option = std::find_if(table.begin(), table.end(),
                                         [name](const ServerOption& o) { return o.name == name; });
        if (option == table.end()) {
            *error = "unknown option " + std::string(name);
            return false;
        }
        if (i + 1 == argc) {
            *error = std::string(name) + " needs a value";
            return false;
        }
        const std::string_view value = argv[++i];
        int number = 0;
        if (option->text) {
            options->*option->text = value;
        } else if (ParseNumber(value, option->low, option->high, &number)) {
            option->number.set(*options, number);
        } else {
            *error = std::string(name) + " takes " + std::to_string(option->low) + " to " +
                     std::to_string(option->high);
            return false;
        }
    }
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
