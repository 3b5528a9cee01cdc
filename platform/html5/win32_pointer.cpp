#include <emscripten.h>

#include <cstdint>

#include "platform/html5/canvas_window.h"
#include "platform/html5/sound_output.h"

namespace {

// What the page says of a finger or a pen, in the order of the listener below.
enum PagePointerEvent { kPointerDown, kPointerMove, kPointerUp, kPointerCancel };

WPARAM PointerParam(int id, DWORD flags) {
    return MAKEWPARAM(static_cast<WORD>(id & 0xFFFF), static_cast<WORD>(flags));
}

}  // namespace

// The page's listener calls this for each pointer event of a finger or a pen,
// with the time the event came (its timeStamp), so that a tap a busy page
// hands over late is still as short as the finger made it.
extern "C" EMSCRIPTEN_KEEPALIVE void OnPagePointer(int kind, int id, int x, int y, int primary, double time) {
    const DWORD when = static_cast<DWORD>(static_cast<uint64_t>(time));
    DWORD flags = POINTER_MESSAGE_FLAG_INRANGE;
    if (primary) flags |= POINTER_MESSAGE_FLAG_PRIMARY;
    const LPARAM at = MAKELPARAM(x, y);
    switch (kind) {
        case kPointerDown:
            ResumeSoundOutput();
            flags |= POINTER_MESSAGE_FLAG_NEW | POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON;
            PostInputToCanvas(WM_POINTERDOWN, PointerParam(id, flags), at, when);
            break;
        case kPointerMove:
            flags |= POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON;
            PostInputToCanvas(WM_POINTERUPDATE, PointerParam(id, flags), at, when);
            break;
        case kPointerCancel:
            PostInputToCanvas(WM_POINTERUP, PointerParam(id, flags | POINTER_MESSAGE_FLAG_CANCELED), at, when);
            break;
        default:
            PostInputToCanvas(WM_POINTERUP, PointerParam(id, flags), at, when);
            break;
    }
}

// Fingers and pens only: the mouse has its own messages. The canvas keeps a
// finger that leaves it until it lifts, and the browser makes nothing of its
// own of the touches: no scrolling or zooming (touch-action), no selection,
// no tap delay and no mouse events of a tap (the defaults taken).
// Positions are in the drawing buffer's device pixels, as the mouse's. A move
// comes as soon as the page has it (pointerrawupdate) where the browser offers
// that: pointermove waits for the next animation frame, which costs a finger
// the frames a key does not wait for.
// clang-format off
EM_JS(void, ListenToPagePointers, (const char* selector), {
    const canvas = document.querySelector(UTF8ToString(selector));
    canvas.style.touchAction = "none";
    canvas.style.userSelect = "none";
    canvas.style.webkitUserSelect = "none";
    canvas.style.webkitTouchCallout = "none";
    const move = "onpointerrawupdate" in window ? "pointerrawupdate" : "pointermove";
    const kinds = {pointerdown: 0, pointerup: 2, pointercancel: 3};
    kinds[move] = 1;
    const clamp = v => Math.max(-32768, Math.min(32767, Math.round(v)));
    const post = event => {
        if (event.pointerType !== "touch" && event.pointerType !== "pen") return;
        event.preventDefault();
        const kind = kinds[event.type];
        if (kind === 0) {
            canvas.setPointerCapture(event.pointerId);
            canvas.focus({preventScroll: true});
        }
        const box = canvas.getBoundingClientRect();
        const x = box.width > 0 ? (event.clientX - box.left) * canvas.width / box.width : 0;
        const y = box.height > 0 ? (event.clientY - box.top) * canvas.height / box.height : 0;
        _OnPagePointer(kind, event.pointerId | 0, clamp(x), clamp(y), event.isPrimary ? 1 : 0, event.timeStamp);
    };
    for (const type of Object.keys(kinds)) canvas.addEventListener(type, post, {passive: false});
});
// clang-format on

void ListenToPointers() {
    ListenToPagePointers(kCanvas);
}

BOOL ScreenToClient(HWND hWnd, POINT* lpPoint) {
    if (!IsCanvasWindow(hWnd) || !lpPoint) {
        SetLastError(IsCanvasWindow(hWnd) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}
