// The buttons a finger presses on the screen, once the player has touched
// it: Pause (P), New (F2) and Menu (Esc) at the top between the scores, Back
// (Esc) in the top left corner while the menu is shown, and, when the settings have it,
// the on-screen pad's four arrows in a bottom corner for each player on this
// screen (player 1's on the left, player 2's on the right; one player's on
// the right, clear of the status line online). Drawing and pointing read
// the same rectangles; they are drawn with the HUD and pressed with it off
// too, as their keys are. Sizes are in CSS pixels (GetDpiForWindow), every
// target at least 44 of them on a side.
#pragma once

#include <vector>

#include "hud/hud_drawing.h"
#include "platform/win32.h"
#include "session/touch_steering.h"

enum class TouchButton { none, pause, newGame, back, pad };  // back: Esc, from the menu or to it

struct TouchPad {
    int seat;
    RECT arrows[4];  // by Direction
};

struct TouchButtonsLayout {
    RECT pause{};  // empty when not shown
    RECT newGame{};
    RECT menu{};
    RECT back{};
    std::vector<TouchPad> pads;
};

// What is shown: `menu` while the menu is; `area` says whose pads (one for
// each half, else the whole screen's player's) when `pad` is on.
TouchButtonsLayout LayOutTouchButtons(LONG width, LONG height, UINT dpi, bool menu, bool pad, const TouchArea& area);

struct TouchTarget {
    TouchButton button = TouchButton::none;
    PadArrow arrow;  // for TouchButton::pad
};

TouchTarget TouchTargetAt(const TouchButtonsLayout& layout, POINT at);

// The layout of the window now: nothing before the first touch.
TouchButtonsLayout TouchButtonsNow();

// Between the sprite's Begin and End.
void DrawTouchButtons(const HudFonts& fonts, const TouchButtonsLayout& layout);
