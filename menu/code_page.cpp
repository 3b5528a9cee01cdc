/*
 * Lets a room code be typed or picked from a grid, and turns a whole code into a menu choice. Take
 * offers each command to the picker first; a pressed item becomes the key or character it stands
 * for and goes on to TypingPage, as do the commands the picker leaves alone. Accept filters single
 * characters, and Finish checks the whole text, keeps it in the settings and calls choice_.
 */
#include "menu/code_page.h"

#include <cctype>
#include <optional>

#include "menu/pages.h"
#include "protocol/room_code.h"

namespace {

constexpr std::string_view kLookAlikes = "0O1I";
// Picker items below this one are indexes into the alphabet: with 32 characters, Erase is item 32
// and the taking item 33, 34 in all.
constexpr int kEraseAt = static_cast<int>(kRoomCodeAlphabet.size());
constexpr int kTakeAt = kEraseAt + 1;
constexpr size_t kCodeLength = RoomCode{}.size();

// A kept code that is no code (a file edited by hand) is not offered.
std::string Offered(const std::string& kept) {
    return ReadRoomCode(kept) ? kept : "";
}

}  // namespace

CodePage::CodePage(std::string title, std::string take, const Settings& settings,
                   std::function<MenuChoice(RoomCode)> choice)
    : TypingPage(std::move(title), Offered(settings.roomCode), kMoveHelp),
      take_(std::move(take)),
      choice_(std::move(choice)),
      picker_(kTakeAt + 1, kPickerColumns) {
    MarkTakeWhenWhole();
}

MenuView CodePage::View() const {
    MenuView view = TypingPage::View();
    for (char c : kRoomCodeAlphabet)
        view.items.emplace_back(1, c);
    view.items.push_back(kEraseItem);
    view.items.push_back(take_);
    view.chosen = picker_.chosen();
    view.top = picker_.top();
    view.columns = kPickerColumns;
    return view;
}

PageStep CodePage::Take(const MenuCommand& command, MenuContext& context) {
    const ItemCursor::Step step = picker_.Take(command);
    if (step.pressed >= 0) return Press(step.pressed, context);
    if (step.taken) return {};
    PageStep page = TypingPage::Take(command, context);
    // Enter presses the marked item, so if the mark stayed on a letter, Enter after typing would
    // add that letter instead of taking the code.
    if (std::holds_alternative<TypedChar>(command) || std::holds_alternative<PastedText>(command))
        picker_.Choose(kTakeAt);
    return page;
}

// The picker's items as the keys would type them.
PageStep CodePage::Press(int item, MenuContext& context) {
    if (item == kEraseAt) return TypingPage::Take(MenuKey::erase, context);
    if (item == kTakeAt) return TypingPage::Take(MenuKey::choose, context);
    PageStep page = TypingPage::Take(TypedChar{kRoomCodeAlphabet[item]}, context);
    MarkTakeWhenWhole();
    return page;
}

void CodePage::MarkTakeWhenWhole() {
    if (text().size() == kCodeLength) picker_.Choose(kTakeAt);
}

bool CodePage::Accept(char c, std::string* why) {
    // toupper is undefined for negative values other than EOF, which a plain char may hold, hence
    // the cast.
    const char capital = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Tested before the length, so a look-alike is explained even when the code is already full.
    if (kLookAlikes.find(capital) != std::string_view::npos) {
        *why = kNoLookAlikes;
        return false;
    }
    if (kRoomCodeAlphabet.find(capital) == std::string_view::npos || text().size() == kCodeLength)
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
