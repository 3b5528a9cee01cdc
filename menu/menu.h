// The in-game menu: a stack of pages (menu/pages.h), Back going up one. It
// takes the player's commands and answers what the session must do; it draws
// nothing and knows no device (the session maps keys, the HUD draws View()).
// Its settings are a copy: when a result says they changed, the session
// keeps and applies them.
#pragma once

#include <memory>
#include <vector>

#include "menu/menu_page.h"
#include "menu/notice.h"

class Menu {
public:
    Menu(Settings settings, MenuPowers powers, ShelfOpener openShelf);
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    // Opens on the main page; `resume`: a game waits under the menu, and its
    // first item, like Back there, goes back to it.
    void Open(bool resume);
    void Close();
    bool open() const { return !pages_.empty(); }

    // Closed, the menu takes nothing.
    MenuResult Take(const MenuCommand& command);
    MenuView View() const;
    // Letters and digits type on this page, rather than move.
    bool TakesText() const;
    // The next key is a player's new key (NewKey).
    bool WaitsForKey() const;
    // How many items the screen has room for, for the pages that scroll.
    void SetRowsShown(int rows);

    // Shows the session's notice on top (menu/notice.h), in place of one shown.
    void ShowNotice(Notice notice);
    // Takes a notice shown away; nothing when none is shown.
    void CloseNotice();
    bool NoticeShown() const { return noticeOnTop_; }

    const Settings& settings() const { return context_.settings; }

private:
    MenuContext context_;
    bool resume_ = false;
    int rowsShown_ = 0;
    std::vector<std::unique_ptr<MenuPage>> pages_;
    bool noticeOnTop_ = false;
};
