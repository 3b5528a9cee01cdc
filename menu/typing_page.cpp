/*
 * Keeps one line of text and edits it by the commands it is given. Typed and pasted characters
 * both go through Type, so the derived page's Accept judges each of them, and choose hands the
 * line to the derived page's Finish. A refusal from either lands in message_, which View shows
 * under the text.
 */
#include "menu/typing_page.h"

#include <algorithm>
#include <cctype>

#include "protocol/overloaded.h"

TypingPage::TypingPage(std::string title, std::string text, std::string help)
    : title_(std::move(title)), text_(std::move(text)), help_(std::move(help)) {}

MenuView TypingPage::View() const {
    MenuView view{.title = title_, .large = text_, .help = help_};
    if (!message_.empty()) view.lines.push_back(message_);
    return view;
}

PageStep TypingPage::Take(const MenuCommand& command, MenuContext& context) {
    // A refusal lasts until the next command of whatever kind, even one the page ignores.
    message_.clear();
    return std::visit(Overloaded{
                          [&](MenuKey key) {
                              if (key == MenuKey::back) return PageStep{.leave = true};
                              if (key == MenuKey::erase && !text_.empty()) text_.pop_back();
                              if (key == MenuKey::choose) return Finish(context, &message_);
                              return PageStep{};
                          },
                          [&](TypedChar typed) {
                              Type(typed.c);
                              return PageStep{};
                          },
                          [&](PastedText pasted) {
                              text_.clear();
                              // The limit counts bytes before blanks are skipped: 50 bytes with 4
                              // blanks among the first 48 type 44 characters.
                              for (char c : pasted.text.substr(0, kPasteLimit))
                                  if (!std::isspace(static_cast<unsigned char>(c))) Type(c);
                              return PageStep{};
                          },
                          [](const auto&) { return PageStep{}; },
                      },
                      command);
}

void TypingPage::Type(char c) {
    // Kept apart from message_, so a character ignored silently later in a paste does not wipe an
    // earlier refusal.
    std::string why;
    if (!Accept(c, &why) && !why.empty()) message_ = why;
}
