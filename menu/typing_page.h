// A page where the player types a line: a room code, a server's address.
// Letters and digits come one at a time, erase takes the last back, pasted
// text replaces the line (cut to kPasteLimit bytes, blanks skipped), choose
// takes it when it is whole. What each character may be is the page's own.
#pragma once

#include <string>

#include "menu/menu_page.h"

inline constexpr size_t kPasteLimit = 48;

class TypingPage : public MenuPage {
public:
    TypingPage(std::string title, std::string text, std::string help);

    MenuView View() const override;
    PageStep Take(const MenuCommand& command, MenuContext& context) override;
    bool TakesText() const override { return true; }

protected:
    // Adds `c` to text() or refuses it, with the reason in *why (empty: ignored without a word).
    virtual bool Accept(char c, std::string* why) = 0;
    // The line is whole: what the session does with it, or a refusal in *why.
    virtual PageStep Finish(MenuContext& context, std::string* why) = 0;
    std::string& text() { return text_; }

private:
    void Type(char c);

    std::string title_;
    std::string text_;
    std::string help_;
    std::string message_;
};
