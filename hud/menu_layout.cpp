#include "hud/menu_layout.h"

#include <algorithm>

#include "hud/hud_drawing.h"

namespace {

// Apart enough that no letter of one row touches the next one's.
constexpr LONG kRowHeight = kSmallHeight + kMargin;

}  // namespace

MenuLayout LayOutMenu(const MenuView& view, LONG width, LONG height) {
    MenuLayout layout{};
    const LONG titleTop = kMargin * 3;
    layout.title = {0, titleTop, width, titleTop + kLargeHeight};
    LONG below = layout.title.bottom + kMargin;
    if (!view.large.empty()) {
        layout.large = {0, below, width, below + kLargeHeight};
        below = layout.large.bottom + kMargin;
    }
    layout.help = {0, height - kMargin - kSmallHeight, width, height - kMargin};
    const LONG linesTop = layout.help.top - kMargin - static_cast<LONG>(view.lines.size()) * kRowHeight;
    for (size_t k = 0; k < view.lines.size(); ++k) {
        const LONG top = linesTop + static_cast<LONG>(k) * kRowHeight;
        layout.lines.push_back({0, top, width, top + kRowHeight});
    }
    const LONG itemsTop = below + kMargin;
    layout.rows = std::max<int>(1, (linesTop - itemsTop) / kRowHeight);
    const int shown = std::clamp(static_cast<int>(view.items.size()) - view.top, 0, layout.rows);
    for (int k = 0; k < shown; ++k)
        layout.items.push_back({0, itemsTop + k * kRowHeight, width, itemsTop + (k + 1) * kRowHeight});
    return layout;
}

int ItemAtPoint(const MenuView& view, const MenuLayout& layout, LONG x, LONG y) {
    for (size_t k = 0; k < layout.items.size(); ++k) {
        const RECT& r = layout.items[k];
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return view.top + static_cast<int>(k);
    }
    return -1;
}
