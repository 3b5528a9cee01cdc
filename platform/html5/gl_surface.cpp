#include "platform/gl_surface.h"

#include <emscripten/html5_webgl.h>

#include "platform/html5/canvas_window.h"

namespace {

// The drawing buffer of the canvas is what the device draws into; the
// browser shows it whenever the page goes back to the browser.
class CanvasSurface final : public GlSurface {
public:
    explicit CanvasSurface(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl) : context(gl) {}

    void GetDrawableSize(int* width, int* height) const override {
        emscripten_webgl_get_drawing_buffer_size(context, width, height);
    }

    // The browser paces the frames: one a display refresh, none while the
    // page is hidden.
    void Swap() override { WaitForNextFrame(); }
    void SetPacing(bool) override {}

private:
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context;
};

}  // namespace

std::unique_ptr<GlSurface> CreateGlSurface(HWND hWnd, std::string* error) {
    if (!IsCanvasWindow(hWnd)) {
        return nullptr;
    }
    // The device draws into a back buffer of its own and copies it over the
    // whole canvas, so the canvas needs no depth, no smoothing of edges and
    // no alpha to blend with the page.
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        *error = "the browser gives the canvas no WebGL 2 context";
        return nullptr;
    }
    return std::make_unique<CanvasSurface>(context);
}
