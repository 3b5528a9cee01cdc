/*
 * Makes the Direct3D object and the device, and takes a frame from clearing to the window, all on
 * top of GL. Direct3DCreate9 gives the object whose CreateDevice checks the parameters, gets a GL
 * surface for the window and hands it to Device::Create, which builds the shader program, the
 * vertex array and the back buffer. A frame is cleared, bracketed by BeginScene and EndScene, and
 * copied to the window by Present, which then lets the back buffer follow the window's size.
 * Program, vertex array and framebuffer stay bound between calls, and the methods here rely on
 * that instead of binding them again.
 */
#include <cstdio>
#include <initializer_list>
#include <unordered_set>
#include <vector>

#include "platform/d3d9_ext.h"
#include "platform/d3d9_internal.h"

namespace {

// The fixed-function pipeline for the states the layer implements. The lit
// colour is one constant per draw, since vertices without normals get ambient
// and emissive light only, so the CPU works it out.
const char* const kVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
uniform mat4 wvp;   // world * view * projection, rows as Direct3D stores them
uniform vec2 pixel; // (1 / width, -1 / height) of the back buffer
out vec2 uv;
void main() {
    gl_Position = wvp * vec4(position, 1.0);
    // Direct3D puts pixel centres on whole coordinates and clips depth to 0..w.
    gl_Position.xy += pixel * gl_Position.w;
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
    uv = texCoord;
}
)";

// Every texture of the layer samples an alpha of 1, so the stage's alpha op
// comes down to one value per draw, which UpdateUniforms puts in diffuse.a.
// This runs once a pixel, where a software rasteriser feels every instruction.
const char* const kFragmentShader = R"(
in vec2 uv;
uniform sampler2D stage0;
uniform vec4 diffuse;   // lit vertex colour; alpha as the stage's alpha op leaves it
out vec4 color;
void main() {
    color = texture(stage0, uv) * diffuse;
}
)";

class Direct3D final : public IDirect3D9 {
public:
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                         D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice9** ppReturnedDeviceInterface) override;
};

// Zero width, height and format mean "take them from the window", so the device never has to
// honour a size of its own. An interval of 0 (default) or 1 passes, since both wait for one
// refresh; immediate presentation is a larger value and is refused.
bool Supported(const D3DPRESENT_PARAMETERS& pp) {
    return pp.BackBufferWidth == 0 && pp.BackBufferHeight == 0 && pp.BackBufferFormat == D3DFMT_UNKNOWN &&
           pp.BackBufferCount <= 1 && pp.MultiSampleType == D3DMULTISAMPLE_NONE &&
           pp.MultiSampleQuality == 0 && pp.SwapEffect == D3DSWAPEFFECT_DISCARD && pp.Windowed &&
           pp.EnableAutoDepthStencil && pp.AutoDepthStencilFormat == D3DFMT_D16 && pp.Flags == 0 &&
           pp.FullScreen_RefreshRateInHz == 0 && pp.PresentationInterval <= 1;
}

HRESULT Direct3D::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                               D3DPRESENT_PARAMETERS* pPresentationParameters,
                               IDirect3DDevice9** ppReturnedDeviceInterface) {
    // Malformed arguments report ERROR_INVALID_PARAMETER; requests that are well formed but not
    // implemented here report ERROR_NOT_SUPPORTED below.
    if (!pPresentationParameters || !ppReturnedDeviceInterface || Adapter != D3DADAPTER_DEFAULT) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    if (DeviceType != D3DDEVTYPE_HAL || BehaviorFlags != D3DCREATE_SOFTWARE_VERTEXPROCESSING ||
        !Supported(*pPresentationParameters)) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_NOT_SUPPORTED);
    }
    // The device window wins over the focus window, which is only the fallback.
    HWND hWnd =
        pPresentationParameters->hDeviceWindow ? pPresentationParameters->hDeviceWindow : hFocusWindow;
    std::string error;
    std::unique_ptr<GlSurface> surface = CreateGlSurface(hWnd, &error);
    // A null surface with no error text is taken as a bad window handle; with text, it is a
    // context failure, whose message is worth logging.
    if (!surface && error.empty()) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_WINDOW_HANDLE);
    }
    if (!surface) {
        return D3D9FailWithLog(D3DERR_NOTAVAILABLE, ERROR_DEVICE_NOT_AVAILABLE,
                               std::string("no ") + kGlName + " context: " + error);
    }
    return Device::Create(std::move(surface), ppReturnedDeviceInterface);
}

GLuint CompileShader(GLenum kind, const char* body, std::string* log) {
    GLuint shader = glCreateShader(kind);
    // GL joins the two strings in order, so kShaderVersion precedes the body, which has no version
    // line of its own. The null length array means both are null-terminated.
    const char* source[] = {kShaderVersion, body};
    glShaderSource(shader, 2, source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // A failed compile only adds to the log. The shader is still returned, because linking it
    // fails too and LinkProgram reports both messages from one place.
    if (!ok) {
        char text[1024] = "";
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        *log += text;
    }
    return shader;
}

}  // namespace

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string* log) {
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource, log);
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, log);
    GLuint linked = glCreateProgram();
    glAttachShader(linked, vertex);
    glAttachShader(linked, fragment);
    glLinkProgram(linked);
    // Deleting an attached shader only marks it: GL frees it once the program is deleted, so
    // nobody has to keep the two names.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = "";
        glGetProgramInfoLog(linked, sizeof text, nullptr, text);
        *log += text;
        // Callers test for 0, so the failed program is deleted here, where its name is still
        // known.
        glDeleteProgram(linked);
        return 0;
    }
    return linked;
}

HRESULT D3D9Fail(HRESULT hr, DWORD lastError) {
    SetLastError(lastError);
    return hr;
}

// The set lives as long as the process, so a failure repeated every frame prints once. Messages
// are compared as whole text: the same error with another size in it prints again.
HRESULT D3D9FailWithLog(HRESULT hr, DWORD lastError, const std::string& message) {
    static std::unordered_set<std::string> logged;
    if (logged.insert(message).second) {
        std::fprintf(stderr, "Direct3D: %s\n", message.c_str());
    }
    return D3D9Fail(hr, lastError);
}

// There is no HRESULT to return, so the caller learns of a version mismatch from null and the
// last-error code.
IDirect3D9* Direct3DCreate9(UINT SDKVersion) {
    if (SDKVersion != D3D_SDK_VERSION) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return new Direct3D;
}

// Takes ownership of the surface. *device is written only when the whole setup succeeds; on
// failure the half-built device is deleted and the caller's pointer is left untouched.
HRESULT Device::Create(std::unique_ptr<GlSurface> surface, IDirect3DDevice9** device) {
    Device* created = new Device;
    created->surface = std::move(surface);
    HRESULT hr = created->SetUp();
    if (FAILED(hr)) {
        delete created;
        return hr;
    }
    *device = created;
    return D3D_OK;
}

// The order matters: BuildProgram must come first, because ResizeBackBuffer sets the pixel uniform
// and so needs the program in use and its location known.
HRESULT Device::SetUp() {
    HRESULT hr = BuildProgram();
    if (FAILED(hr)) {
        return hr;
    }
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    // Attributes 0 and 1 are the position and texCoord locations fixed in kVertexShader.
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);

    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colorBuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    int drawableWidth = 0, drawableHeight = 0;
    surface->GetDrawableSize(&drawableWidth, &drawableHeight);
    // A window without area gets a 1 x 1 back buffer: a size of 0 would leave the framebuffer
    // incomplete and divide by zero in the pixel uniform. Present moves to the real size once
    // there is one.
    hr = ResizeBackBuffer(drawableWidth > 0 ? drawableWidth : 1, drawableHeight > 0 ? drawableHeight : 1);
    if (FAILED(hr)) {
        return hr;
    }
    SetDefaultStates();
    surface->SetPacing(true);
    return D3D_OK;
}

HRESULT Device::BuildProgram() {
    std::string log;
    program = LinkProgram(kVertexShader, kFragmentShader, &log);
    if (!program) {
        return D3D9FailWithLog(D3DERR_NOTAVAILABLE, ERROR_DEVICE_NOT_AVAILABLE, "shader program: " + log);
    }
    // glUniform calls act on the program in use, so this must precede them.
    glUseProgram(program);
    wvpLocation = glGetUniformLocation(program, "wvp");
    pixelLocation = glGetUniformLocation(program, "pixel");
    diffuseLocation = glGetUniformLocation(program, "diffuse");
    // The sampler reads texture unit 0.
    glUniform1i(glGetUniformLocation(program, "stage0"), 0);
    return D3D_OK;
}

// The back buffer follows the window: colour without alpha, as the display's
// X8R8G8B8 of a windowed Direct3D device has it, and the 16-bit depth buffer
// asked for, with the viewport over all of it. Without alpha it also copies
// to a canvas without alpha twice as fast in the browser's software GL.
HRESULT Device::ResizeBackBuffer(int newWidth, int newHeight) {
    // Needs the program in use and the framebuffer bound for drawing. New storage has undefined
    // contents, so whatever the back buffer held is lost.
    width = newWidth;
    height = newHeight;
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char text[96];
        std::snprintf(text, sizeof text, "back buffer of %dx%d incomplete (0x%x)", width, height, status);
        return D3D9FailWithLog(D3DERR_OUTOFVIDEOMEMORY, kErrorNotEnoughMemory, text);
    }
    glViewport(0, 0, width, height);
    // Clip space is 2 units across, so 1 / width is half a pixel: at 800 wide a pixel is 0.0025
    // and the shift 0.00125. The negative y moves the picture down, as GL's y points up.
    glUniform2f(pixelLocation, 1.0f / width, -1.0f / height);
    return D3D_OK;
}

// Brings GL in line with the defaults of the state fields in Device. A default changed there must
// change here too, or the fields and GL disagree from the first draw.
void Device::SetDefaultStates() {
    glDisable(GL_DITHER);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // Clockwise faces are the front, so culling the back drops counter-clockwise ones:
    // D3DCULL_CCW, the default of cullMode.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glBlendFunc(GL_ONE, GL_ZERO);
    SetClearDepth(clearDepth);
    // The matrices start zeroed, so ones on the diagonal make them identities.
    for (D3DMATRIX* matrix : {&world, &view, &projection}) {
        for (int i = 0; i < 4; ++i) {
            matrix->m[i][i] = 1.0f;
        }
    }
}

HRESULT Device::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD) {
    if (Count != 0 || pRects) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_NOT_SUPPORTED);
    }
    // The range test is written as a negated "inside", so a NaN, which fails every comparison, is
    // refused as well.
    if (Flags == 0 || (Flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)) || !(Z >= 0.0f && Z <= 1.0f)) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    GLbitfield mask = 0;
    if (Flags & D3DCLEAR_TARGET) {
        // clearColor mirrors the value GL holds, so an unchanged colour costs no call; clearDepth
        // does the same for depth. Code that sets GL's clear values directly must keep these in
        // step.
        if (Color != clearColor) {
            clearColor = Color;
            // The colour is 0xAARRGGBB: 0xFF336699 gives red 0.2, green 0.4, blue 0.6 and alpha 1.
            glClearColor((Color >> 16 & 0xff) / 255.0f, (Color >> 8 & 0xff) / 255.0f, (Color & 0xff) / 255.0f,
                         (Color >> 24) / 255.0f);
        }
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (Flags & D3DCLEAR_ZBUFFER) {
        if (Z != clearDepth) {
            clearDepth = Z;
            SetClearDepth(Z);
        }
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // The viewport always covers the whole back buffer, so clearing all of it
    // clears the viewport.
    glClear(mask);
    return D3D_OK;
}

// Sends nothing to GL: the flag only enforces the pairing. A second BeginScene, an EndScene
// without a scene and a Present inside one all fail.
HRESULT Device::BeginScene() {
    if (inScene) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    inScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!inScene) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    inScene = false;
    return D3D_OK;
}

HRESULT Device::Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                        const RGNDATA* pDirtyRegion) {
    if (pSourceRect || pDestRect || hDestWindowOverride || pDirtyRegion) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_NOT_SUPPORTED);
    }
    if (inScene) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    int windowWidth = 0, windowHeight = 0;
    surface->GetDrawableSize(&windowWidth, &windowHeight);
    // A window resized since the frame began gets this frame stretched, as
    // Direct3D does; the next frame is drawn at the new size.
    bool sameSize = windowWidth == width && windowHeight == height;
    // Only the draw binding moves to the window; the read binding stays on the back buffer, which
    // makes it the source of the copy.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    surface->Swap();
    // Must come before ResizeBackBuffer, which attaches its storage to the framebuffer bound for
    // drawing.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // A window without area, such as a minimised one, keeps the old back buffer. Otherwise a
    // failed resize becomes the result of Present, though the frame has already been shown.
    if (!sameSize && windowWidth > 0 && windowHeight > 0) {
        return ResizeBackBuffer(windowWidth, windowHeight);
    }
    return D3D_OK;
}

void Device::SetPacing(bool on) {
    surface->SetPacing(on);
}

HRESULT Device::ReadBackBuffer(std::vector<D3DCOLOR>* pixels, int* outWidth, int* outHeight) {
    // RGBA bytes: the one read-back format every GL dialect offers.
    std::vector<BYTE> rows(static_cast<size_t>(width) * height * 4);
    // Waits for the GPU to finish the drawing so far. Rows of 4-byte pixels always meet GL's
    // default pack alignment of 4, so they arrive without padding.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    pixels->resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // GL returns the bottom row first, so rows are flipped: with a height of 600, y = 0
            // reads row 599 and y = 599 reads row 0.
            const BYTE* rgba = &rows[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            (*pixels)[static_cast<size_t>(y) * width + x] = D3DCOLOR_XRGB(rgba[0], rgba[1], rgba[2]);
        }
    }
    *outWidth = width;
    *outHeight = height;
    return D3D_OK;
}

// The cast is unchecked: device must be non-null and made by this layer, here and in
// SetPresentPacing.
HRESULT ReadBackBuffer(IDirect3DDevice9* device, std::vector<D3DCOLOR>* pixels, int* width, int* height) {
    return static_cast<Device*>(device)->ReadBackBuffer(pixels, width, height);
}

void SetPresentPacing(IDirect3DDevice9* device, bool on) {
    static_cast<Device*>(device)->SetPacing(on);
}
