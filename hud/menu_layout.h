// Where the menu's parts go in a client area: drawing and pointing read the
// same rectangles, so that a pointer chooses the item it is drawn under.
#pragma once

#include <vector>

#include "hud/hud_drawing.h"
#include "menu/menu_view.h"
#include "platform/win32.h"

struct MenuLayout {
    RECT title;
    RECT large;               // empty when the view has no large text
    std::vector<RECT> items;  // the items shown, row by row: items[k] is the view's item top + k
    std::vector<RECT> lines;  // one a message line
    RECT help;
    int rows;  // the rows a list or a grid has room for (Menu::SetRowsShown)
};

// The rows a list has room for below the title, the large text and above
// the message lines and the help, at the HUD's scale for the client area.
MenuLayout LayOutMenu(const MenuView& view, LONG width, LONG height, HudScale scale);

// The view's item whose row holds (x, y) in `layout`; -1 for none.
int ItemAtPoint(const MenuView& view, const MenuLayout& layout, LONG x, LONG y);
