// The chosen one of a page's items, laid out as a grid (menu/grid.h), and the
// rows of it shown when the screen has room for fewer: the arrows, the
// pointer and the wheel move it, and the chosen item stays among those shown.
#pragma once

#include "menu/menu_command.h"

class ItemCursor {
public:
    ItemCursor(int count, int columns, int chosen = 0);

    struct Step {
        bool taken = false;  // the command was the cursor's
        int pressed = -1;    // the item choose or a pointer's click pressed; -1 for none
    };
    // Up and down, left and right in a grid of more than one column (a list's
    // items turn with them instead), choose, a pointer over or at an item, the wheel.
    Step Take(const MenuCommand& command);
    // Nothing for an item that is not one.
    void Choose(int item);
    // 0: as many as there are.
    void SetRowsShown(int rows);

    int chosen() const { return count_ > 0 ? chosen_ : -1; }
    int top() const { return topRow_ * columns_; }
    // One past the last item shown.
    int end() const;

private:
    bool Holds(int item) const { return item >= 0 && item < count_; }
    void Move(MenuKey key);
    void ScrollTo(int row);

    const int count_;
    const int columns_;
    int chosen_;
    int topRow_ = 0;
    int rowsShown_ = 0;
};
