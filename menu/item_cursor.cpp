/*
 * Keeps the chosen item and the first row shown in step as commands arrive. Take tells its caller
 * whether the command was used up and which item, if any, was pressed; pages handle what it
 * leaves. Movement goes through Choose, which scrolls the item into view, while the wheel goes
 * straight to ScrollTo, which pulls the chosen item along instead.
 */
#include "menu/item_cursor.h"

#include <algorithm>

#include "menu/grid.h"
#include "protocol/overloaded.h"

ItemCursor::ItemCursor(int count, int columns, int chosen)
    : count_(count), columns_(columns), chosen_(chosen) {}

ItemCursor::Step ItemCursor::Take(const MenuCommand& command) {
    return std::visit(Overloaded{
                          [&](MenuKey key) {
                              // With no items, chosen() is -1, which in a Step means that nothing
                              // was pressed.
                              if (key == MenuKey::choose) return Step{true, chosen()};
                              const bool sideways = key == MenuKey::left || key == MenuKey::right;
                              const bool upOrDown = key == MenuKey::up || key == MenuKey::down;
                              if (!upOrDown && !(sideways && columns_ > 1)) return Step{};
                              Move(key);
                              return Step{true};
                          },
                          [&](PointAtItem point) {
                              // A click on no item still counts as taken, so the page does not act
                              // on it either.
                              if (!Holds(point.item)) return Step{true};
                              Choose(point.item);
                              return Step{true, point.item};
                          },
                          [&](HoverOverItem hover) {
                              Choose(hover.item);
                              return Step{true};
                          },
                          [&](ScrollBy scroll) {
                              ScrollTo(topRow_ + scroll.rows);
                              return Step{true};
                          },
                          [](const auto&) { return Step{}; },
                      },
                      command);
}

void ItemCursor::Choose(int item) {
    if (!Holds(item)) return;
    chosen_ = item;
    const int row = item / columns_;
    if (row < topRow_) ScrollTo(row);
    // Scrolls just far enough: with 4 rows shown from row 0, choosing an item in row 6 brings row
    // 3 to the top.
    if (rowsShown_ > 0 && row >= topRow_ + rowsShown_) ScrollTo(row - rowsShown_ + 1);
}

void ItemCursor::SetRowsShown(int rows) {
    rowsShown_ = std::max(rows, 0);
    Choose(chosen_);
}

int ItemCursor::end() const {
    return rowsShown_ > 0 ? std::min(count_, (topRow_ + rowsShown_) * columns_) : count_;
}

// Off an edge is the other edge: up from the first row goes to the last.
// Up and down land on the item of the next row under the middle of this one.
void ItemCursor::Move(MenuKey key) {
    if (count_ == 0) return;
    const GridPlace place = PlaceInGrid(chosen_, count_, columns_);
    const int firstOfRow = place.row * columns_;
    if (key == MenuKey::left || key == MenuKey::right) {
        const int by = key == MenuKey::left ? -1 : 1;
        // Adding inRow keeps the left side of % from going negative: left from column 0 of 8 gives
        // 7 % 8, the row's last item.
        Choose(firstOfRow + (place.column + by + place.inRow) % place.inRow);
        return;
    }
    const int rows = GridRows(count_, columns_);
    const int row = (place.row + (key == MenuKey::up ? -1 : 1) + rows) % rows;
    const int inRow = PlaceInGrid(row * columns_, count_, columns_).inRow;
    // Scales the middle of this item to the other row's length. With 34 items in 8 columns, down
    // from item 30 (column 6 of 8) gives 13 * 2 / 16 = 1, item 33; up from there gives 3 * 8 / 4 =
    // 6, item 30 again.
    Choose(row * columns_ + (2 * place.column + 1) * inRow / (2 * place.inRow));
}

// The wheel moves the rows shown, and the chosen item stays among them.
void ItemCursor::ScrollTo(int row) {
    const int rows = GridRows(count_, columns_);
    const int shown = rowsShown_ > 0 ? rowsShown_ : rows;
    topRow_ = std::clamp(row, 0, std::max(rows - shown, 0));
    const int chosenRow = chosen_ / columns_;
    const int keptRow =
        std::clamp(chosenRow, topRow_, std::max(topRow_, std::min(rows, topRow_ + shown) - 1));
    // The column is kept, but a short last row may lack it: with 34 items in 8 columns, column 6
    // of row 4 would be item 38, so the last item, 33, is chosen.
    if (keptRow != chosenRow) chosen_ = std::min(keptRow * columns_ + chosen_ % columns_, count_ - 1);
}
