#include <emscripten.h>

#include <cstdio>

#include "platform/html5/canvas_window.h"

// A modal dialog element of the page, as the page's style draws it, with the
// caption, the text and an OK button; Escape or Enter dismiss it too. The
// program waits for it while the page goes on; then the canvas has the focus
// again.
// clang-format off
EM_ASYNC_JS(void, ShowMessageDialog, (const char* caption, const char* text, const char* canvas), {
    const dialog = document.createElement("dialog");
    dialog.className = "message-box";
    const heading = dialog.appendChild(document.createElement("h2"));
    heading.textContent = UTF8ToString(caption);
    const body = dialog.appendChild(document.createElement("p"));
    body.textContent = UTF8ToString(text);
    const form = dialog.appendChild(document.createElement("form"));
    form.method = "dialog";
    const ok = form.appendChild(document.createElement("button"));
    ok.textContent = "OK";
    document.body.appendChild(dialog);
    const closed = new Promise(resolve => dialog.addEventListener("close", resolve));
    dialog.showModal();
    ok.focus();
    await closed;
    dialog.remove();
    const owner = document.querySelector(UTF8ToString(canvas));
    if (owner) owner.focus();
});
// clang-format on

// The text goes to standard error first, the page's console panel, as it
// does on the desktop.
int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT) {
    const char* caption = lpCaption ? lpCaption : "Error";
    const char* text = lpText ? lpText : "";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    ShowMessageDialog(caption, text, kCanvas);
    return IDOK;
}
