/*
 * Places the touch targets for a window size and DPI, finds the one under a point and draws their
 * labels. LayOutTouchButtons fills a TouchButtonsLayout that TouchTargetAt and DrawTouchButtons
 * both read, so what is seen and what is pressed agree. A target that is not shown keeps its empty
 * rectangle, which holds no point and gets no label. No state is kept between calls, so a layout
 * holds good only for the size, DPI and flags it was made from.
 */
#include "hud/touch_buttons.h"

#include <cmath>

namespace {

// In CSS pixels.
constexpr float kButtonHeight = 48;
constexpr float kButtonWidth = 64;
constexpr float kArrowSide = 48;
constexpr float kGap = 8;

constexpr const char* kArrowLabels[4] = {"^", "v", "<", ">"};  // by Direction
constexpr char kPauseLabel[] = "II";
constexpr char kNewGameLabel[] = "New";
constexpr char kBackLabel[] = "Back";
constexpr char kMenuLabel[] = "Menu";

// The right and bottom edges are outside, so two arrows that share an edge cannot both claim a
// point, and an empty rectangle claims none.
bool Contains(const RECT& rect, POINT at) {
    return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
}

LONG Pixels(float css, float cssPixel) {
    return static_cast<LONG>(std::lround(css * cssPixel));
}

// A cross of arrows whose outer corner is `corner` of the client area: `right` of it or left.
TouchPad PadAt(int seat, bool right, LONG width, LONG height, float cssPixel) {
    // Rounded once and then multiplied, so neighbouring cells meet with no gap or overlap at any
    // DPI.
    const LONG side = Pixels(kArrowSide, cssPixel);
    const LONG margin = Pixels(kGap, cssPixel);
    const LONG left = right ? width - margin - 3 * side : margin;
    // In a client area of 800 by 600 at 96 DPI, the right-hand pad starts at 800 - 8 - 144 = 648
    // across and 600 - 8 - 144 = 448 down; its up arrow then spans 696 to 744 and 448 to 496.
    const LONG top = height - margin - 3 * side;
    const auto cell = [&](int column, int row) {
        return RECT{left + column * side, top + row * side, left + (column + 1) * side, top + (row + 1) * side};
    };
    TouchPad pad{.seat = seat, .arrows = {}};
    pad.arrows[UP] = cell(1, 0);
    pad.arrows[DOWN] = cell(1, 2);
    pad.arrows[LEFT] = cell(0, 1);
    pad.arrows[RIGHT] = cell(2, 1);
    return pad;
}

void DrawLabel(const HudFonts& fonts, const char* label, const RECT& rect) {
    if (rect.right > rect.left) DrawShadowed(fonts, fonts.small, label, rect, DT_CENTER | DT_VCENTER, kBannerColor);
}

}  // namespace

TouchButtonsLayout LayOutTouchButtons(LONG width, LONG height, UINT dpi, bool menu, bool pad,
                                      const TouchArea& area) {
    const float cssPixel = static_cast<float>(dpi) / USER_DEFAULT_SCREEN_DPI;
    const LONG buttonWidth = Pixels(kButtonWidth, cssPixel);
    const LONG buttonHeight = Pixels(kButtonHeight, cssPixel);
    const LONG gap = Pixels(kGap, cssPixel);
    TouchButtonsLayout layout;
    // Returning here leaves the pads out as well, so Back is the one target while the menu is
    // shown.
    if (menu) {
        layout.back = {gap, gap, gap + buttonWidth, gap + buttonHeight};
        return layout;
    }
    // Centres three buttons and two gaps: a width of 1200 at 96 DPI gives 600 - 96 - 8 = 496, and
    // the last button ends at 704, also 496 from its edge.
    const LONG left = width / 2 - buttonWidth * 3 / 2 - gap;
    const auto button = [&](int k) {
        const LONG x = left + k * (buttonWidth + gap);
        return RECT{x, gap, x + buttonWidth, gap + buttonHeight};
    };
    layout.pause = button(0);
    layout.newGame = button(1);
    layout.menu = button(2);
    if (pad && area.halves) {
        layout.pads.push_back(PadAt(0, false, width, height, cssPixel));
        layout.pads.push_back(PadAt(1, true, width, height, cssPixel));
    } else if (pad) {
        layout.pads.push_back(PadAt(area.seat, true, width, height, cssPixel));
    }
    return layout;
}

TouchTarget TouchTargetAt(const TouchButtonsLayout& layout, POINT at) {
    if (Contains(layout.pause, at)) return {.button = TouchButton::pause, .arrow = {}};
    if (Contains(layout.newGame, at)) return {.button = TouchButton::newGame, .arrow = {}};
    if (Contains(layout.back, at) || Contains(layout.menu, at)) return {.button = TouchButton::back, .arrow = {}};
    for (const TouchPad& pad : layout.pads)
        for (int direction = UP; direction <= RIGHT; ++direction)
            if (Contains(pad.arrows[direction], at))
                return {.button = TouchButton::pad, .arrow = {.seat = pad.seat, .direction = direction}};
    return {};
}

void DrawTouchButtons(const HudFonts& fonts, const TouchButtonsLayout& layout) {
    DrawLabel(fonts, kPauseLabel, layout.pause);
    DrawLabel(fonts, kNewGameLabel, layout.newGame);
    DrawLabel(fonts, kBackLabel, layout.back);
    DrawLabel(fonts, kMenuLabel, layout.menu);
    for (const TouchPad& pad : layout.pads)
        for (int direction = UP; direction <= RIGHT; ++direction)
            DrawLabel(fonts, kArrowLabels[direction], pad.arrows[direction]);
}
