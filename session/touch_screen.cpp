#include "session/touch_screen.h"

#include "app/globals.h"
#include "session/session.h"

namespace {

bool touchUsed = false;

}  // namespace

TouchSteering& SessionTouch() {
    static TouchSteering touch;
    return touch;
}

bool TouchUsed() {
    return touchUsed;
}

void NoteTouchUsed() {
    touchUsed = true;
}

TouchArea CurrentTouchArea(LONG width, UINT dpi) {
    const bool onThisMachine = OnlineStatusNow() == nullptr;
    const bool twoAtOneScreen =
        onThisMachine && g_numPlayers > 1 && !g_options.computer[0] && !g_options.computer[1];
    const int seat = onThisMachine && g_options.computer[0] && !g_options.computer[1] ? 1 : 0;
    return {.width = width,
            .cssPixel = static_cast<float>(dpi) / USER_DEFAULT_SCREEN_DPI,
            .halves = twoAtOneScreen,
            .seat = seat};
}
