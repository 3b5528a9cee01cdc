// Typing a room's code to join or watch it: the six characters of
// kRoomCodeAlphabet, small letters shown in capitals; the look-alikes the
// alphabet leaves out are refused with a word, anything else is ignored.
// The last code typed is offered again (Settings::roomCode) and kept.
#pragma once

#include <functional>

#include "menu/typing_page.h"

inline constexpr char kNoLookAlikes[] = "Codes have no 0, O, 1 or I";

class CodePage final : public TypingPage {
public:
    // `choice` makes what the session does with a whole code.
    CodePage(std::string title, const Settings& settings, std::function<MenuChoice(RoomCode)> choice);

private:
    bool Accept(char c, std::string* why) override;
    PageStep Finish(MenuContext& context, std::string* why) override;

    std::function<MenuChoice(RoomCode)> choice_;
};
