// The HUD's scale in a client area: the design's sizes at the design's
// window, grown to fill a larger one, never below readable on a dense screen
// and never so large that a line made for the design's width runs off.
#include <gtest/gtest.h>

#include "hud/hud_drawing.h"

namespace {

TEST(HudScale, FillsTheClientAreaReadableAndWithinItsWidth) {
    const struct {
        const char* name;
        LONG width, height;
        UINT dpi;
        LONG large, small, margin;
    } cases[] = {
        {"the design's window", 800, 600, 96, 48, 36, 12},
        {"a large desktop canvas", 1920, 1440, 96, 115, 86, 29},
        {"a wide desktop window, by its height", 1920, 1080, 96, 86, 65, 22},
        {"a phone held upright, three pixels to a CSS pixel", 1170, 876, 288, 70, 53, 18},
        {"the phone turned", 1560, 1170, 288, 94, 70, 23},
        {"a very small window, by its width below readable", 320, 240, 96, 19, 14, 5},
        {"a short wide window, lifted to readable", 800, 200, 96, 20, 15, 5},
        {"a short wide phone canvas, lifted to readable", 1170, 300, 288, 60, 45, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HudScale scale = HudScaleFor(c.width, c.height, c.dpi);
        EXPECT_EQ(scale.Of(kLargeHeight), c.large);
        EXPECT_EQ(scale.Of(kSmallHeight), c.small);
        EXPECT_EQ(scale.Of(kMargin), c.margin);
        EXPECT_LE(scale.Of(kDesignWidth), c.width) << "the longest line runs off";
        const bool widthBound = scale.Of(kDesignWidth) == c.width;
        if (!widthBound) {
            EXPECT_GE(scale.Of(kSmallHeight) * USER_DEFAULT_SCREEN_DPI, kReadableSmallHeight * c.dpi)
                << "unreadable in CSS pixels";
        }
    }
}

TEST(HudScale, IsExactlyOneAtTheDesignsWindow) {
    EXPECT_EQ(HudScaleFor(kDesignWidth, kDesignHeight, USER_DEFAULT_SCREEN_DPI).factor, 1.0f);
}

}  // namespace
