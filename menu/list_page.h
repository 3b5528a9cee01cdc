// A page of items chosen with up and down (or a pointer) and taken with
// choose; an item may also turn with left and right (a level, a volume).
// Most of the menu's pages are this, with items of their own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "menu/item_cursor.h"
#include "menu/menu_page.h"

struct ListItem {
    std::function<std::string(const MenuContext&)> text{};
    std::function<PageStep(MenuContext&)> choose{};
    // -1 for left, +1 for right; null for an item that does not turn.
    std::function<void(MenuContext&, int)> turn{};
};

class ListPage : public MenuPage {
public:
    // The context the items' texts are read from stays the menu's for the page's life.
    // `lines` stay under the items (an empty list says so).
    ListPage(std::string title, std::vector<ListItem> items, std::string help, const MenuContext& context,
             std::vector<std::string> lines = {});

    MenuView View() const override;
    PageStep Take(const MenuCommand& command, MenuContext& context) override;
    void SetRowsShown(int rows) override;

private:
    PageStep TakeKey(MenuKey key, MenuContext& context);

    std::string title_;
    std::vector<ListItem> items_;
    std::string help_;
    const MenuContext& context_;
    ItemCursor cursor_;
    std::vector<std::string> lines_;
};
