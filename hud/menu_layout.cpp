/*
 * Lays the menu out from both ends of the client area: the title and large text stack down from
 * the top, the help and message lines up from the bottom, and the items get the rows between.
 * ItemAtPoint searches those item rectangles.
 */
#include "hud/menu_layout.h"

#include <algorithm>

#include "hud/hud_drawing.h"
#include "menu/grid.h"

MenuLayout LayOutMenu(const MenuView& view, LONG width, LONG height, HudScale scale) {
    const LONG margin = scale.Of(kMargin);
    const LONG large = scale.Of(kLargeHeight);
    const LONG small = scale.Of(kSmallHeight);
    // Apart enough that no letter of one row touches the next one's.
    const LONG rowHeight = small + margin;
    MenuLayout layout{};
    const LONG titleTop = margin * 3;
    layout.title = {0, titleTop, width, titleTop + large};
    LONG below = layout.title.bottom + margin;
    // A picker keeps the room of the text it types, so that its grid stays put under the pointer.
    if (!view.large.empty() || view.columns > 1) {
        layout.large = {0, below, width, below + large};
        below = layout.large.bottom + margin;
    }
    layout.help = {0, height - margin - small, width, height - margin};
    const LONG linesTop = layout.help.top - margin - static_cast<LONG>(view.lines.size()) * rowHeight;
    for (size_t k = 0; k < view.lines.size(); ++k) {
        const LONG top = linesTop + static_cast<LONG>(k) * rowHeight;
        layout.lines.push_back({0, top, width, top + rowHeight});
    }
    const LONG itemsTop = below + margin;
    // A part row is dropped, and one row stays even when nothing fits. At scale 1 and height 600,
    // without large text or lines, (540 - 108) / 48 gives 9 rows.
    layout.rows = std::max<int>(1, (linesTop - itemsTop) / rowHeight);
    const int count = static_cast<int>(view.items.size());
    const int topRow = view.top / view.columns;
    for (int item = view.top; item < count; ++item) {
        const GridPlace place = PlaceInGrid(item, count, view.columns);
        const LONG top = itemsTop + (place.row - topRow) * rowHeight;
        if (place.row - topRow >= layout.rows) break;
        // Multiplying before dividing leaves no gaps: three items across 800 pixels meet at 266
        // and 533, and the last ends at 800.
        layout.items.push_back({width * place.column / place.inRow, top,
                                width * (place.column + 1) / place.inRow, top + rowHeight});
    }
    return layout;
}

int ItemAtPoint(const MenuView& view, const MenuLayout& layout, LONG x, LONG y) {
    for (size_t k = 0; k < layout.items.size(); ++k) {
        const RECT& r = layout.items[k];
        // The right and bottom edges are excluded, so a point on a shared edge belongs to one
        // item. The view must have the top the layout was made with.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return view.top + static_cast<int>(k);
    }
    return -1;
}
