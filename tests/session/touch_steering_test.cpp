/*
 * Plays lists of finger events into a fresh TouchSteering and compares the outcome, written as one
 * line of text, with what the case expects. Swipe and Then build the lists; Played works out from
 * the camera how the board's directions lie on the screen, hands the events on in order and
 * collects the taps that lifting reports. The two players' commands are read once, after the last
 * event, so a case speaks of the state its touches leave behind, not of the commands on the way
 * there.
 */
#include "session/touch_steering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Cameras the player can move to with I J K L Y H: the start's, looking at
// the board across a corner; one moved over the board's bottom edge, which
// shows the board square; one moved round to the top edge, which shows it
// upside down.
const D3DXVECTOR3 kStartCamera(5.0f, 5.0f, -5.0f);
const D3DXVECTOR3 kBottomCamera(0.0f, 5.0f, -5.0f);
// Its z has the opposite sign to kBottomCamera's, so the same swipe to the right gives left here
// and right there.
const D3DXVECTOR3 kTopCamera(0.0f, 5.0f, 5.0f);
constexpr float kFov = 0.785f;
constexpr float kAspect = 4.0f / 3.0f;

constexpr LONG kWidth = 800;
constexpr float kCssPixel = 2.0f;  // a swipe is at least 32 of the client area's pixels
const TouchArea kWholeScreen = {.width = kWidth, .cssPixel = kCssPixel, .halves = false, .seat = 0};
// A finger put down at x = 200 of the 800 steers player 1 and one at x = 600 player 2. Without
// halves the seat names the player for the whole width, so in kWholeScreen x = 700 still steers
// player 1.
const TouchArea kHalves = {.width = kWidth, .cssPixel = kCssPixel, .halves = true, .seat = 0};
const PadArrow kNoArrow = {};

enum Kind { kDown, kMove, kUp };

struct Touch {
    Kind kind;
    UINT id;
    LONG x, y;
    // Counts for putting down and lifting alone, as Move is given no time.
    DWORD time = 0;
    // The pad's arrow under the finger at this event; a slide off it or to the next one is a move
    // that carries another value.
    PadArrow arrow = kNoArrow;
};

// The names must stand in the order of the direction constants' values, with no direction last at
// 4, as the number itself is the index.
const char* Name(int direction) {
    static const char* const names[] = {"up", "down", "left", "right", "none"};
    return names[direction];
}

// The players' commands after the touches, and the taps they made, as text.
std::string Played(const std::vector<Touch>& touches, const TouchArea& area, const D3DXVECTOR3& camera) {
    TouchSteering steering;
    // The camera stands still for a whole case, so one reckoning serves all its moves.
    const ScreenDirections screen = BoardDirectionsOnScreen(camera, kFov, kAspect);
    std::string taps;
    for (const Touch& t : touches) {
        const POINT at = {t.x, t.y};
        if (t.kind == kDown) steering.Down(t.id, at, t.time, area, t.arrow);
        if (t.kind == kMove) steering.Move(t.id, at, screen, t.arrow);
        if (t.kind == kUp) {
            // Up is given no position, so a tap's place comes from the earlier events: put down at
            // 200,300 and lifted at 220,290, the finger taps at 200,300.
            const std::optional<POINT> tap = steering.Up(t.id, t.time);
            if (tap) taps += " tap " + std::to_string(tap->x) + "," + std::to_string(tap->y);
        }
    }
    return std::string(Name(steering.Command(0))) + " " + Name(steering.Command(1)) + taps;
}

// A finger put down at (x, y) and drawn by (dx, dy) in four steps, not lifted.
std::vector<Touch> Swipe(UINT id, LONG x, LONG y, LONG dx, LONG dy) {
    std::vector<Touch> touches = {{kDown, id, x, y}};
    // A swipe of 80 passes through 20, 40, 60 and 80: the first step falls short of the 32 pixels
    // a swipe needs and the second is past them. Multiplying before dividing makes the last step
    // land on the full distance.
    for (int step = 1; step <= 4; ++step)
        touches.push_back({kMove, id, x + dx * step / 4, y + dy * step / 4});
    return touches;
}

// Joins the lists in time order. A second Swipe's finger thus comes down while the first, never
// lifted by Swipe, is still held.
std::vector<Touch> Then(std::vector<Touch> first, const std::vector<Touch>& next) {
    first.insert(first.end(), next.begin(), next.end());
    return first;
}

// The tap cases part the two conditions. The swipe lifted after 100 ms is quick enough, as 200 ms
// still makes a tap, so its distance rules it out; the touch of kTapMs + 1 never moves, so its
// time does.
TEST(TouchSteering, FingersSteerThePlayersAsTheScreenShowsTheBoard) {
    const struct {
        const char* what;
        std::vector<Touch> touches;
        TouchArea area;
        D3DXVECTOR3 camera;
        const char* played;  // player 1's command, player 2's, then the taps
    } cases[] = {
        {"right on the square board", Swipe(1, 200, 300, 80, 0), kWholeScreen, kBottomCamera, "right none"},
        {"up on the square board", Swipe(1, 200, 300, 0, -80), kWholeScreen, kBottomCamera, "up none"},
        {"down on the square board", Swipe(1, 200, 300, 5, 80), kWholeScreen, kBottomCamera, "down none"},
        {"left on the square board", Swipe(1, 200, 300, -80, -5), kWholeScreen, kBottomCamera, "left none"},
        {"up and right across the start's corner", Swipe(1, 200, 300, 60, -40), kWholeScreen, kStartCamera,
         "up none"},
        {"down and right across the start's corner", Swipe(1, 200, 300, 60, 40), kWholeScreen, kStartCamera,
         "right none"},
        {"down and left across the start's corner", Swipe(1, 200, 300, -60, 40), kWholeScreen, kStartCamera,
         "down none"},
        {"right on the board upside down", Swipe(1, 200, 300, 80, 0), kWholeScreen, kTopCamera, "left none"},
        {"up on the board upside down", Swipe(1, 200, 300, 0, -80), kWholeScreen, kTopCamera, "down none"},
        {"held after the swipe it keeps walking",
         Then(Swipe(1, 200, 300, 80, 0), {{kMove, 1, 285, 302}, {kMove, 1, 281, 299}}), kWholeScreen,
         kBottomCamera, "right none"},
        {"drawn on upwards it turns", Then(Swipe(1, 200, 300, 80, 0), {{kMove, 1, 282, 240}}), kWholeScreen,
         kBottomCamera, "up none"},
        {"lifted it stops and is no tap", Then(Swipe(1, 200, 300, 80, 0), {{kUp, 1, 280, 300, 100}}),
         kWholeScreen, kBottomCamera, "none none"},
        {"a short touch that hardly moved is a tap",
         {{kDown, 1, 200, 300, 0}, {kMove, 1, 220, 290}, {kUp, 1, 220, 290, 200}}, kWholeScreen, kBottomCamera,
         "none none tap 200,300"},
        {"a long touch is no tap", {{kDown, 1, 200, 300, 0}, {kUp, 1, 200, 300, kTapMs + 1}}, kWholeScreen,
         kBottomCamera, "none none"},
        {"two fingers on the two halves steer both players",
         Then(Swipe(1, 600, 300, 0, 80), Swipe(2, 200, 300, 0, -80)), kHalves, kBottomCamera, "up down"},
        {"a finger on the right half and one lifted on the left",
         Then(Then(Swipe(1, 200, 300, 80, 0), Swipe(2, 500, 300, -80, 0)), {{kUp, 1, 280, 300, 100}}), kHalves,
         kBottomCamera, "none left"},
        {"one player on this screen steers from the whole of it", Swipe(1, 700, 300, 0, -80), kWholeScreen,
         kBottomCamera, "up none"},
        {"the whole screen of player 2 against the computer as player 1",
         Swipe(1, 100, 300, 0, -80), {.width = kWidth, .cssPixel = kCssPixel, .halves = false, .seat = 1},
         kBottomCamera, "none up"},
        {"the later of two fingers of a player decides",
         Then(Swipe(1, 100, 300, 0, -80), Swipe(2, 300, 300, 80, 0)), kWholeScreen, kBottomCamera, "right none"},
        {"a pad's arrow holds its direction, whatever the camera",
         {{kDown, 1, 700, 500, 0, {.seat = 0, .direction = RIGHT}}, {kMove, 1, 702, 500, 0, {0, RIGHT}}},
         kWholeScreen, kTopCamera, "right none"},
        {"a finger slid off the pad's arrow stops",
         {{kDown, 1, 700, 500, 0, {.seat = 1, .direction = UP}}, {kMove, 1, 600, 300, 0, kNoArrow}}, kHalves,
         kBottomCamera, "none none"},
        {"a finger slid from one arrow to the next turns",
         {{kDown, 1, 700, 500, 0, {.seat = 0, .direction = UP}}, {kMove, 1, 750, 550, 0, {0, RIGHT}}},
         kWholeScreen, kBottomCamera, "right none"},
    };
    for (const auto& c : cases) EXPECT_EQ(Played(c.touches, c.area, c.camera), c.played) << c.what;
}

}  // namespace
