#include <gtest/gtest.h>

#include <string>

#include "server/options.h"

// Each option's line names it with its value and, for a number, the default a
// default ServerOptions has, which the option takes back unchanged.
TEST(ServerUsage, NamesEveryOptionWithTheDefaultOfTheCode) {
    const std::string& usage = ServerUsage();
    const ServerOptions defaults;
    for (const ServerOption& option : ServerOptionTable()) {
        const size_t at = usage.find(std::string("\n  ") + option.name + " " + option.value);
        ASSERT_NE(at, std::string::npos) << option.name << " is missing from\n" << usage;
        if (!option.number.get) continue;
        const int value = option.number.get(defaults);
        const std::string lines = usage.substr(at, usage.find("\n  --", at + 1) - at);
        EXPECT_NE(lines.find("(default " + std::to_string(value)), std::string::npos) << lines;

        std::string text = std::to_string(value);
        char* argv[] = {const_cast<char*>("rolvo-server"), const_cast<char*>(option.name), text.data()};
        ServerOptions parsed;
        std::string error;
        ASSERT_TRUE(ParseServerOptions(3, argv, &parsed, &error)) << error;
        EXPECT_EQ(option.number.get(parsed), value) << option.name;
    }
}

// A server started without options has the limits protocol.md's table gives:
// the tests that use a limit set their own, so only this sees a default.
TEST(ServerUsage, TheDefaultLimitsAreTheDocumentedOnes) {
    const LobbyLimits limits = ServerOptions{}.limits;
    EXPECT_EQ(limits.messagesPerSecond, 200);
    EXPECT_EQ(limits.roomsPerAddress, 20);
    EXPECT_EQ(limits.spectatorsPerRoom, 32);
    EXPECT_EQ(limits.guessesPerMinute, 20);
    EXPECT_EQ(limits.watchesPerSecond, 2);
    EXPECT_EQ(limits.joinMs, 20000);
}
