// Typing the server of online play, HOST:PORT, checked as --server is.
#pragma once

#include "menu/typing_page.h"

// Longer than any name a player types, short enough for one line on screen.
inline constexpr size_t kLongestServer = 40;

class ServerPage final : public TypingPage {
public:
    explicit ServerPage(const Settings& settings);

private:
    bool Accept(char c, std::string* why) override;
    PageStep Finish(MenuContext& context, std::string* why) override;
};
