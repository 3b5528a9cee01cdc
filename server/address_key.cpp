#include "server/address_key.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace {

// INET6_ADDRSTRLEN bounds any address's text; longer text is no address.
constexpr size_t kLongestAddress = INET6_ADDRSTRLEN;

struct Parsed {
    bool v4;
    in_addr address4;
    in6_addr address6;
};

std::optional<Parsed> Parse(std::string_view text) {
    if (text.size() >= kLongestAddress || text.find('\0') != std::string_view::npos) return std::nullopt;
    char terminated[kLongestAddress] = "";
    text.copy(terminated, text.size());
    Parsed parsed{};
    if (inet_pton(AF_INET, terminated, &parsed.address4) == 1) {
        parsed.v4 = true;
        return parsed;
    }
    if (inet_pton(AF_INET6, terminated, &parsed.address6) != 1) return std::nullopt;
    if (IN6_IS_ADDR_V4MAPPED(&parsed.address6)) {
        parsed.v4 = true;
        std::memcpy(&parsed.address4, parsed.address6.s6_addr + 12, sizeof parsed.address4);
    }
    return parsed;
}

std::string Text(const Parsed& parsed) {
    char text[kLongestAddress] = "";
    if (parsed.v4) {
        inet_ntop(AF_INET, &parsed.address4, text, sizeof text);
    } else {
        inet_ntop(AF_INET6, &parsed.address6, text, sizeof text);
    }
    return text;
}

}  // namespace

std::optional<std::string> PlainAddress(std::string_view text) {
    const std::optional<Parsed> parsed = Parse(text);
    if (!parsed) return std::nullopt;
    return Text(*parsed);
}

std::optional<std::string> AddressKey(std::string_view text) {
    std::optional<Parsed> parsed = Parse(text);
    if (!parsed) return std::nullopt;
    if (parsed->v4) return Text(*parsed);
    std::memset(parsed->address6.s6_addr + 8, 0, 8);
    return Text(*parsed) + "/64";
}
