#include "menu/code_page.h"

#include <cctype>
#include <optional>

#include "menu/pages.h"
#include "protocol/room_code.h"

namespace {

constexpr std::string_view kLookAlikes = "0O1I";

// A kept code that is no code (a file edited by hand) is not offered.
std::string Offered(const std::string& kept) {
    return ReadRoomCode(kept) ? kept : "";
}

}  // namespace

CodePage::CodePage(std::string title, const Settings& settings, std::function<MenuChoice(RoomCode)> choice)
    : TypingPage(std::move(title), Offered(settings.roomCode), kMoveHelp), choice_(std::move(choice)) {}

bool CodePage::Accept(char c, std::string* why) {
    const char capital = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (kLookAlikes.find(capital) != std::string_view::npos) {
        *why = kNoLookAlikes;
        return false;
    }
    if (kRoomCodeAlphabet.find(capital) == std::string_view::npos || text().size() == RoomCode{}.size())
        return false;
    text() += capital;
    return true;
}

PageStep CodePage::Finish(MenuContext& context, std::string* why) {
    const std::optional<RoomCode> code = ReadRoomCode(text());
    if (!code) {
        *why = "A code has six characters";
        return {};
    }
    if (context.settings.roomCode != text())
        context.ChangeSettings([&](Settings& s) { s.roomCode = text(); });
    return {.choice = choice_(*code)};
}
