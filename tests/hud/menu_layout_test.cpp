// Where the menu's rows go: the rows drawn are those a pointer finds, as many
// as the window has room for, from the view's first shown item on.
#include "hud/menu_layout.h"

#include <gtest/gtest.h>

namespace {

LONG Middle(const RECT& r) {
    return (r.top + r.bottom) / 2;
}

TEST(MenuLayout, APointerFindsTheItemDrawnUnderIt) {
    const struct {
        const char* name;
        int items, top, lines;
        bool large;
        LONG width, height;
    } cases[] = {
        {"the main page", 7, 0, 0, false, 800, 600},
        {"a list scrolled", 50, 20, 0, false, 800, 600},
        {"under a code, over a message", 4, 0, 1, true, 800, 600},
        {"a small window", 50, 0, 0, false, 400, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuView view{.items = std::vector<std::string>(c.items, "item"),
                      .top = c.top,
                      .large = c.large ? "K7M2QX" : "",
                      .lines = std::vector<std::string>(c.lines, "line")};
        const MenuLayout layout = LayOutMenu(view, c.width, c.height);
        ASSERT_FALSE(layout.items.empty());
        EXPECT_EQ(static_cast<int>(layout.items.size()), std::min(c.items - c.top, layout.rows));
        const LONG lowest = layout.lines.empty() ? layout.help.top : layout.lines.front().top;
        EXPECT_LE(layout.items.back().bottom, lowest) << "the rows stay above the lines and the help";
        EXPECT_GE(layout.items.front().top, c.large ? layout.large.bottom : layout.title.bottom);
        for (size_t k = 0; k < layout.items.size(); ++k)
            EXPECT_EQ(ItemAtPoint(view, layout, c.width / 2, Middle(layout.items[k])),
                      c.top + static_cast<int>(k));
        EXPECT_EQ(ItemAtPoint(view, layout, c.width / 2, Middle(layout.title)), -1);
        EXPECT_EQ(ItemAtPoint(view, layout, c.width / 2, Middle(layout.help)), -1);
    }
}

}  // namespace
