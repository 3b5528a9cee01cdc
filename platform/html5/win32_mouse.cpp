#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/html5/canvas_window.h"
#include "platform/html5/sound_output.h"

namespace {

// The browser gives positions in the page's pixels; the client area is the
// canvas's drawing buffer, in device pixels.
LPARAM PositionParam(const EmscriptenMouseEvent& event) {
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    int width = 0;
    int height = 0;
    emscripten_get_canvas_element_size(kCanvas, &width, &height);
    if (cssWidth <= 0 || cssHeight <= 0) return MAKELPARAM(0, 0);
    return MAKELPARAM(std::lround(event.targetX * width / cssWidth),
                      std::lround(event.targetY * height / cssHeight));
}

WPARAM ButtonsParam(const EmscriptenMouseEvent& event) {
    return (event.buttons & 1) ? MK_LBUTTON : 0;
}

EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* event, void*) {
    if (eventType == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        PostToCanvas(WM_MOUSEMOVE, ButtonsParam(*event), PositionParam(*event));
    } else if (event->button == 0) {
        const bool down = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN;
        if (down) ResumeSoundOutput();
        PostToCanvas(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, ButtonsParam(*event), PositionParam(*event));
    }
    return EM_FALSE;  // a press still gives the canvas the focus
}

// A notch of the wheel scrolls a page by 100 pixels in Chromium, by 3 lines
// where the browser counts lines.
double NotchesOf(const EmscriptenWheelEvent& event) {
    switch (event.deltaMode) {
        case DOM_DELTA_PIXEL:
            return event.deltaY / 100;
        case DOM_DELTA_LINE:
            return event.deltaY / 3;
        default:
            return event.deltaY;
    }
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* event, void*) {
    const double upwards = std::round(-NotchesOf(*event) * WHEEL_DELTA);
    const double delta = std::clamp(upwards, double{std::numeric_limits<short>::min()},
                                    double{std::numeric_limits<short>::max()});
    if (delta != 0) {
        PostToCanvas(WM_MOUSEWHEEL, MAKEWPARAM(ButtonsParam(event->mouse), static_cast<short>(delta)),
                     PositionParam(event->mouse));
    }
    return EM_TRUE;  // the page does not scroll under the game
}

}  // namespace

void ListenToTheMouse() {
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_FALSE, OnWheel);
}
