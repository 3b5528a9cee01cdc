// Fingers on the screen made the players' commands, as held keys are: a
// finger drawn past a short distance walks its player the way the swipe
// goes on the screen, held it keeps walking, drawn on another way it turns,
// lifted it stops. A finger on an arrow of the on-screen pad holds that
// arrow's direction while it stays on it. A short touch that hardly moved
// is a tap, for the menu and the buttons. Pure: the shell hands it the
// messages' places and times, the screen's shape and the camera's directions.
#pragma once

#include <optional>
#include <vector>

#include "game/direction.h"
#include "platform/win32.h"
#include "render/screen_directions.h"

// Which player a finger steers, by where it first touches.
struct TouchArea {
    LONG width = 0;         // of the client area
    float cssPixel = 1.0f;  // the client area's pixels in one CSS pixel (GetDpiForWindow / 96)
    bool halves = false;    // two players at one screen: the left half player 1's, the right player 2's
    int seat = 0;           // else the one player the whole screen steers
};

// An arrow of the on-screen pad under a finger; seat -1 for none.
struct PadArrow {
    int seat = -1;
    int direction = NONE;
};

inline constexpr float kSwipeCssPixels = 16.0f;  // a swipe's least length
inline constexpr DWORD kTapMs = 500;             // a tap's longest touch
inline constexpr size_t kMostFingers = 10;       // more at once are not heard

class TouchSteering {
public:
    void Down(UINT id, POINT at, DWORD time, const TouchArea& area, PadArrow arrow);
    // `screen`: where each board direction points on the screen now.
    void Move(UINT id, POINT at, const ScreenDirections& screen, PadArrow arrow);
    // The finger lifted: the place it touched when it was a tap.
    std::optional<POINT> Up(UINT id, DWORD time);
    // The direction of the finger that last chose one for the seat; NONE
    // while no finger steers it.
    int Command(int seat) const;

private:
    struct Finger {
        UINT id;
        int seat;
        POINT down;
        POINT anchor;  // where the swipe's current stretch began
        DWORD downTime;
        float swipeLength;
        bool onPad;
        bool swiped = false;
        int direction = NONE;
        unsigned chosenAt = 0;  // the order in which the fingers chose their directions
    };

    Finger* Find(UINT id);
    void Choose(Finger& finger, int direction);

    std::vector<Finger> fingers_;
    unsigned choices_ = 0;
};

// The board direction whose place on the screen is nearest the way of
// `swipe` (x right, y down); NONE when no direction shows on the screen.
int DirectionOfSwipe(ScreenVector swipe, const ScreenDirections& screen);
