#include "online/server_address.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerAddress, HostAndPort) {
    const struct {
        const char* text;
        bool valid;
        const char* host;
        int port;
    } cases[] = {
        {"127.0.0.1:8080", true, "127.0.0.1", 8080},
        {"games.example.org:443", true, "games.example.org", 443},
        {"[::1]:9000", true, "::1", 9000},
        {"localhost:65535", true, "localhost", 65535},
        {"localhost", false, "", 0},
        {"localhost:", false, "", 0},
        {":8080", false, "", 0},
        {"localhost:0", false, "", 0},
        {"localhost:65536", false, "", 0},
        {"localhost:80x", false, "", 0},
        {"::1:8080", false, "", 0},
    };
    for (const auto& c : cases) {
        ServerAddress address;
        EXPECT_EQ(ParseServerAddress(c.text, &address), c.valid) << c.text;
        if (!c.valid) continue;
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
    }
}

}  // namespace
