#include "platform/clipboard.h"

#include <emscripten.h>

#include "platform/html5/canvas_window.h"
#include "platform/pasted_text.h"

namespace {

// The page keeps no more of a paste than this many UTF-16 units: room enough
// for kPastedTextLimit bytes once a plain paste's line breaks are dropped.
constexpr int kPageKeeps = 16 * kPastedTextLimit;

}  // namespace

// The page tells the program of a paste it kept.
extern "C" EMSCRIPTEN_KEEPALIVE void OnCanvasPaste() {
    PostToCanvas(WM_PASTE, 0, 0);
}

// clang-format off
EM_JS(void, ListenForPastesOn, (const char* selector, int keeps), {
    const canvas = document.querySelector(UTF8ToString(selector));
    document.addEventListener("paste", event => {
        if (document.activeElement !== canvas) return;
        event.preventDefault();
        const text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
        Module.rolvoPastedText = text.slice(0, keeps);
        _OnCanvasPaste();
    });
});

// UTF-8 in the buffer, never more than its size with the closing NUL; the
// bytes written, without it. A NUL of the text is written too.
EM_JS(int, CopyPastedText, (char* buffer, int size), {
    return stringToUTF8(Module.rolvoPastedText || "", buffer, size);
});
// clang-format on

void ListenForPastes() {
    ListenForPastesOn(kCanvas, kPageKeeps);
}

std::string ReadPastedText() {
    // A UTF-16 unit is at most three bytes of UTF-8.
    std::string raw(3 * kPageKeeps + 1, '\0');
    raw.resize(CopyPastedText(raw.data(), static_cast<int>(raw.size())));
    return PastedTextFrom(raw);
}
