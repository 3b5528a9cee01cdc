// The addresses the server counts clients by. An IPv6 subscriber is given a
// whole /64 and may write any address of it, so an IPv6 address counts as
// its /64; an IPv4 address counts as itself, also when an IPv6 socket shows
// it mapped (::ffff:a.b.c.d).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The address in one canonical form (a.b.c.d, or IPv6 as inet_ntop writes
// it); nothing for text that is no address.
std::optional<std::string> PlainAddress(std::string_view text);

// What the per-address limits count the address under: the plain IPv4
// address, or the IPv6 address's /64 written as PREFIX::/64.
std::optional<std::string> AddressKey(std::string_view text);
