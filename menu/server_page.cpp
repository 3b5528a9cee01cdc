/*
 * Lets the player edit the server's address character by character, starting from the one in the
 * settings, and stores the new text only once it parses as an address.
 */
#include "menu/server_page.h"

#include <cctype>

#include "online/server_address.h"

ServerPage::ServerPage(const Settings& settings)
    : TypingPage("Server", settings.server.substr(0, kLongestServer), "Enter: keep   Esc: back") {}

// Host names are the same in any case; the keys give capitals.
bool ServerPage::Accept(char c, std::string* why) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Blanks and control characters are dropped without a message, as *why stays empty.
    if (!std::isgraph(byte)) return false;
    if (text().size() == kLongestServer) {
        *why = "That is as long as it goes";
        return false;
    }
    text() += static_cast<char>(std::tolower(byte));
    return true;
}

PageStep ServerPage::Finish(MenuContext& context, std::string* why) {
    ServerAddress address;
    if (!ParseServerAddress(text(), &address)) {
        *why = "Not HOST:PORT";
        return {};
    }
    // The parsed address serves only as the check; the text as typed is what the settings keep.
    context.ChangeSettings([&](Settings& s) { s.server = text(); });
    return {.leave = true};
}
