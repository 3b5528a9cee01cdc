// Where the menu's rows go: the rows drawn are those a pointer finds, as many
// as the window has room for, from the view's first shown item on.
#include "hud/menu_layout.h"

#include <gtest/gtest.h>

namespace {

// The result lies inside a row that is at least a pixel tall: 108 to 156 gives 132.
LONG Middle(const RECT& r) {
    return (r.top + r.bottom) / 2;
}

// Laid out at the HUD's scale for the client area, as the HUD draws and points.
MenuLayout LaidOut(const MenuView& view, LONG width, LONG height, UINT dpi) {
    return LayOutMenu(view, width, height, HudScaleFor(width, height, dpi));
}

// Each case is laid out once, then pointed at in the middle of every rectangle it got, so drawing
// and pointing are held to the same numbers.
TEST(MenuLayout, APointerFindsTheItemDrawnUnderIt) {
    const struct {
        const char* name;
        int items, top, lines;
        bool large;
        LONG width, height;
        UINT dpi;
    } cases[] = {
        {"the main page", 7, 0, 0, false, 800, 600, 96},
        {"a list scrolled", 50, 20, 0, false, 800, 600, 96},
        {"under a code, over a message", 4, 0, 1, true, 800, 600, 96},
        {"a small window", 50, 0, 0, false, 400, 300, 96},
        {"a phone, three pixels to a CSS pixel", 50, 0, 1, true, 1170, 876, 288},
        {"a short wide window, its text lifted to readable", 7, 0, 0, false, 800, 200, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuView view{.items = std::vector<std::string>(c.items, "item"),
                      .top = c.top,
                      .large = c.large ? "K7M2QX" : "",
                      .lines = std::vector<std::string>(c.lines, "line")};
        const MenuLayout layout = LaidOut(view, c.width, c.height, c.dpi);
        // ASSERT, because front() and back() below are undefined on an empty vector. It ends the
        // whole test, later cases included.
        ASSERT_FALSE(layout.items.empty());
        // Either the list or the window runs out first: with room for nine rows, seven items give
        // seven rectangles, while 50 items scrolled to 20 leave 30 and give nine.
        EXPECT_EQ(static_cast<int>(layout.items.size()), std::min(c.items - c.top, layout.rows));
        // Messages stand between the items and the help, so the first message, when there is one,
        // is the limit for the rows.
        const LONG lowest = layout.lines.empty() ? layout.help.top : layout.lines.front().top;
        EXPECT_LE(layout.items.back().bottom, lowest) << "the rows stay above the lines and the help";
        EXPECT_GE(layout.items.front().top, c.large ? layout.large.bottom : layout.title.bottom);
        for (size_t k = 0; k < layout.items.size(); ++k)
            EXPECT_EQ(ItemAtPoint(view, layout, c.width / 2, Middle(layout.items[k])),
                      c.top + static_cast<int>(k));
        // The same x as for the items, so that only the height can make these points miss: -1
        // means no item.
        EXPECT_EQ(ItemAtPoint(view, layout, c.width / 2, Middle(layout.title)), -1);
        EXPECT_EQ(ItemAtPoint(view, layout, c.width / 2, Middle(layout.help)), -1);
    }
}

// The game's window is the design: its menu stands where it always has.
TEST(MenuLayout, TheDesignsWindowLaysOutAsItAlwaysHas) {
    const MenuView view{.items = std::vector<std::string>(7, "item")};
    const MenuLayout layout = LaidOut(view, 800, 600, USER_DEFAULT_SCREEN_DPI);
    EXPECT_EQ(layout.title.top, 36);
    EXPECT_EQ(layout.title.bottom, 84);
    ASSERT_EQ(layout.items.size(), 7u);
    EXPECT_EQ(layout.items[0].top, 108);
    EXPECT_EQ(layout.items[6].bottom, 108 + 7 * 48);
    EXPECT_EQ(layout.help.top, 552);
    EXPECT_EQ(layout.help.bottom, 588);
    // The room sets this, not the seven items: 552 - 108 = 444 pixels hold nine rows of 48, with
    // 12 left over.
    EXPECT_EQ(layout.rows, 9);
}

TEST(MenuLayout, APickersItemsTileItsRowsAndStayPutWhileItsTextGrows) {
    const struct {
        const char* name;
        int top;
        LONG width, height;
        UINT dpi;
    } cases[] = {{"the game's window", 0, 800, 600, 96},
                 {"a small window, scrolled", 8, 400, 300, 96},
                 {"a phone turned, three pixels to a CSS pixel", 0, 1560, 1170, 288}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int kColumns = 8, kItems = 34;  // four rows of eight, then two
        MenuView view{.items = std::vector<std::string>(kItems, "K"), .top = c.top, .columns = kColumns};
        // Laid out before a character is typed. The loop points into this layout too, at places
        // taken from the one with "K7", so the code's space must be set aside from the start.
        const MenuLayout empty = LaidOut(view, c.width, c.height, c.dpi);
        view.large = "K7";
        const MenuLayout layout = LaidOut(view, c.width, c.height, c.dpi);
        ASSERT_FALSE(layout.items.empty());
        EXPECT_GE(layout.items.front().top, layout.large.bottom);
        for (size_t k = 0; k < layout.items.size(); ++k) {
            const RECT& r = layout.items[k];
            // The rectangles begin at the view's top, not at item 0: with top 8, the first one is
            // item 8, which opens the second row.
            const int item = c.top + static_cast<int>(k);
            EXPECT_EQ(ItemAtPoint(view, layout, (r.left + r.right) / 2, Middle(r)), item);
            EXPECT_EQ(ItemAtPoint(view, empty, (r.left + r.right) / 2, Middle(r)), item) << "it moved";
            const bool firstOfRow = item % kColumns == 0;
            // The last row is short: items 32 and 33 share its full width, so 33 ends at the right
            // edge although 33 % 8 is 1.
            const bool lastOfRow = item % kColumns == kColumns - 1 || item == kItems - 1;
            if (firstOfRow) {
                EXPECT_EQ(r.left, 0) << item;
            }
            if (lastOfRow) {
                EXPECT_EQ(r.right, c.width) << item;
            } else {
                // The next rectangle exists as long as the layout ends with a full row or with the
                // list's last item; a row cut in its middle would be read past the end.
                EXPECT_EQ(r.right, layout.items[k + 1].left) << item;
            }
        }
        EXPECT_LE(static_cast<int>(layout.items.size()), layout.rows * kColumns);
        EXPECT_LE(layout.items.back().bottom, layout.help.top);
    }
}

}  // namespace
