#include "session/touch_steering.h"

#include <algorithm>
#include <cmath>

int DirectionOfSwipe(ScreenVector swipe, const ScreenDirections& screen) {
    int best = NONE;
    float bestAlong = 0.0f;
    for (int direction = UP; direction <= RIGHT; ++direction) {
        const float along = swipe.x * screen[direction].x + swipe.y * screen[direction].y;
        if (along > bestAlong) {
            bestAlong = along;
            best = direction;
        }
    }
    return best;
}

TouchSteering::Finger* TouchSteering::Find(UINT id) {
    const auto found = std::find_if(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
    return found == fingers_.end() ? nullptr : &*found;
}

void TouchSteering::Choose(Finger& finger, int direction) {
    if (direction == finger.direction) return;
    finger.direction = direction;
    finger.chosenAt = ++choices_;
}

void TouchSteering::Down(UINT id, POINT at, DWORD time, const TouchArea& area, PadArrow arrow) {
    // A finger whose lift was lost starts again.
    std::erase_if(fingers_, [id](const Finger& f) { return f.id == id; });
    if (fingers_.size() >= kMostFingers) return;
    const bool onPad = arrow.seat >= 0;
    const int seat = onPad ? arrow.seat : area.halves ? (at.x < area.width / 2 ? 0 : 1) : area.seat;
    fingers_.push_back({.id = id,
                        .seat = seat,
                        .down = at,
                        .anchor = at,
                        .downTime = time,
                        .swipeLength = kSwipeCssPixels * area.cssPixel,
                        .onPad = onPad});
    if (onPad) Choose(fingers_.back(), arrow.direction);
}

void TouchSteering::Move(UINT id, POINT at, const ScreenDirections& screen, PadArrow arrow) {
    Finger* finger = Find(id);
    if (!finger) return;
    if (finger->onPad) {
        Choose(*finger, arrow.seat == finger->seat ? arrow.direction : NONE);
        return;
    }
    const ScreenVector stretch = {float(at.x - finger->anchor.x), float(at.y - finger->anchor.y)};
    if (std::hypot(stretch.x, stretch.y) < finger->swipeLength) return;
    finger->swiped = true;
    finger->anchor = at;
    Choose(*finger, DirectionOfSwipe(stretch, screen));
}

std::optional<POINT> TouchSteering::Up(UINT id, DWORD time) {
    const Finger* finger = Find(id);
    if (!finger) return std::nullopt;
    const bool tap = !finger->onPad && !finger->swiped && time - finger->downTime <= kTapMs;
    const POINT down = finger->down;
    std::erase_if(fingers_, [id](const Finger& f) { return f.id == id; });
    if (tap) return down;
    return std::nullopt;
}

int TouchSteering::Command(int seat) const {
    const Finger* latest = nullptr;
    for (const Finger& finger : fingers_)
        if (finger.seat == seat && finger.direction != NONE && (!latest || finger.chosenAt > latest->chosenAt))
            latest = &finger;
    return latest ? latest->direction : NONE;
}
