// The addresses the limits count by: one key for every address of an IPv6
// /64 however it is written, an IPv4 address as itself however the socket
// shows it, and nothing for what is no address.
#include <gtest/gtest.h>

#include "server/address_key.h"

namespace {

TEST(AddressKey, CountsIPv4AsItselfAndIPv6ByItsSlash64) {
    const struct {
        const char* text;
        const char* plain;
        const char* key;
    } cases[] = {
        {"198.51.100.7", "198.51.100.7", "198.51.100.7"},
        {"::ffff:198.51.100.7", "198.51.100.7", "198.51.100.7"},
        {"::FFFF:c633:6407", "198.51.100.7", "198.51.100.7"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:0db8:0001:0002:0000:0000:0000:0001", "2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:DB8:1:2::1", "2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"2001:db8::1", "2001:db8::1", "2001:db8::/64"},
        {"::1", "::1", "::/64"},
        {"fe80::1:2", "fe80::1:2", "fe80::/64"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlainAddress(c.text), c.plain) << c.text;
        EXPECT_EQ(AddressKey(c.text), c.key) << c.text;
    }
}

TEST(AddressKey, RefusesWhatIsNoAddress) {
    for (const char* text : {"", "localhost", "198.51.100", "198.51.100.256", " 198.51.100.7", "198.51.100.7 ",
                             "2001:db8::1::2", "2001:db8::1/64", "[2001:db8::1]",
                             "1111:2222:3333:4444:5555:6666:7777:8888:9999:0000:aaaa:bbbb"}) {
        EXPECT_EQ(PlainAddress(text), std::nullopt) << text;
        EXPECT_EQ(AddressKey(text), std::nullopt) << text;
    }
    EXPECT_EQ(AddressKey(std::string_view("198.51.100.7\0.9", 14)), std::nullopt);
}

}  // namespace
