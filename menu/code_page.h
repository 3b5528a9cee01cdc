// Typing a room's code to join or watch it: the six characters of
// kRoomCodeAlphabet, small letters shown in capitals; the look-alikes the
// alphabet leaves out are refused with a word, anything else is ignored.
// The last code typed is offered again (Settings::roomCode) and kept.
//
// A pad or a pointer types with the picker under the code: the alphabet's
// characters in a grid, then Erase and the item that takes the code
// ("Join"). Typing on the keys or a paste puts the mark on that item, so
// that Enter takes the code as it would without a picker, and so does the
// sixth character picked.
#pragma once

#include <functional>

#include "menu/item_cursor.h"
#include "menu/typing_page.h"

inline constexpr char kNoLookAlikes[] = "Codes have no 0, O, 1 or I";
inline constexpr char kEraseItem[] = "Erase";
// The alphabet's 32 characters in four rows, with room for their marks.
inline constexpr int kPickerColumns = 8;

class CodePage final : public TypingPage {
public:
    // `take` names the item that takes a whole code; `choice` makes what the
    // session does with it.
    CodePage(std::string title, std::string take, const Settings& settings,
             std::function<MenuChoice(RoomCode)> choice);

    MenuView View() const override;
    PageStep Take(const MenuCommand& command, MenuContext& context) override;
    void SetRowsShown(int rows) override { picker_.SetRowsShown(rows); }

private:
    bool Accept(char c, std::string* why) override;
    PageStep Finish(MenuContext& context, std::string* why) override;
    PageStep Press(int item, MenuContext& context);
    void MarkTakeWhenWhole();

    std::string take_;
    std::function<MenuChoice(RoomCode)> choice_;
    ItemCursor picker_;
};
