// The objects behind the Direct3D 9 interfaces, shared by the d3d9_*.cpp and
// d3dx9_*.cpp files of the layer; nothing outside platform/ includes this.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gl_dialect.h"
#include "platform/d3d9.h"
#include "platform/gl_surface.h"

// Every failure of the layer goes through here: it sets the last-error code and
// returns hr.
HRESULT D3D9Fail(HRESULT hr, DWORD lastError);
// The same, after writing the underlying SDL, GL or decoder message to standard
// error, once per distinct message.
HRESULT D3D9FailWithLog(HRESULT hr, DWORD lastError, const std::string& message);

// The GL factor of a D3DBLEND value the layer implements; false for the others.
bool BlendFactor(DWORD blend, GLenum* factor);

// A linked program of the two shaders, or 0 with the compiler's words in *log.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string* log);

inline constexpr DWORD kErrorNotEnoughMemory = 8;  // ERROR_NOT_ENOUGH_MEMORY
inline constexpr DWORD kErrorInvalidData = 13;     // ERROR_INVALID_DATA

class Texture final : public IDirect3DTexture9 {
public:
    GLuint name = 0;
};

// GL buffer with a copy in memory that Lock hands out and Unlock uploads.
template <class Interface>
class Buffer final : public Interface {
public:
    GLuint name = 0;
    std::vector<unsigned char> data;

    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;

private:
    bool locked = false;
    size_t lockedBegin = 0;
    size_t lockedEnd = 0;
};

using VertexBuffer = Buffer<IDirect3DVertexBuffer9>;
using IndexBuffer = Buffer<IDirect3DIndexBuffer9>;

struct Light {
    D3DLIGHT9 light;
    bool enabled;
};

// A corner of a quad drawn in screen space, as D3DX's sprite draws a font's
// glyphs: x, y in back-buffer pixels from the top-left corner, u, v across the
// texture, and the colour its coverage is drawn in.
struct ScreenVertex {
    float x, y, u, v;
    D3DCOLOR color;
};

// Quads that one texture is drawn with, six vertices each.
struct ScreenRun {
    IDirect3DTexture9* texture;
    int quads;
};

// The GL objects that draw them (d3d9_screen_quads.cpp).
struct ScreenQuads;

class Device final : public IDirect3DDevice9 {
public:
    // The device draws into an offscreen back buffer of the window's size that
    // Present copies to the window's surface.
    static HRESULT Create(std::unique_ptr<GlSurface> surface, IDirect3DDevice9** device);

    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT SetLight(DWORD Index, const D3DLIGHT9* pLight) override;
    HRESULT LightEnable(DWORD Index, BOOL Enable) override;
    HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                            UINT Stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
    HRESULT SetFVF(DWORD FVF) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE Type, int BaseVertexIndex, UINT MinVertexIndex,
                                 UINT NumVertices, UINT startIndex, UINT primCount) override;
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                  DWORD Stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const RGNDATA* pDirtyRegion) override;
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer9** ppVertexBuffer, void** pSharedHandle) override;
    HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DIndexBuffer9** ppIndexBuffer, void** pSharedHandle) override;

    HRESULT CreateTexture(int width, int height, const BYTE* pixels, IDirect3DTexture9** ppTexture);

    // Screen-space quads, for D3DX's sprite (d3d9_screen_quads.cpp). Prepare
    // makes the GL objects they need, so that drawing takes nothing more.
    static constexpr int kScreenQuadsPerDraw = 1024;
    HRESULT PrepareScreenQuads();
    // One byte of coverage a texel, rows top first; the colour comes with the quads.
    HRESULT CreateCoverageTexture(int width, int height, const BYTE* coverage, IDirect3DTexture9** ppTexture);
    void ReleaseCoverageTexture(IDirect3DTexture9* pTexture);
    // The runs in turn, their quads one after another in vertices (at most
    // kScreenQuadsPerDraw in all): each texel's coverage times its vertex
    // colour, blended by that alpha over what the scene has drawn, without
    // depth test or culling. Only inside a scene; every state the game set
    // stays as it was.
    HRESULT DrawScreenQuads(const ScreenVertex* vertices, const ScreenRun* runs, int runCount);
    HRESULT ReadBackBuffer(std::vector<D3DCOLOR>* pixels, int* width, int* height);
    void SetPacing(bool on);

private:
    static constexpr int kLights = 8;

    struct TexelFormat {
        GLint internalFormat;
        GLenum format;
        GLint wrap;
    };
    // Rows top first, packed.
    HRESULT UploadTexture(int width, int height, const TexelFormat& format, const BYTE* texels,
                          IDirect3DTexture9** ppTexture);
    HRESULT SetUp();
    HRESULT BuildProgram();
    HRESULT ResizeBackBuffer(int width, int height);
    void SetDefaultStates();
    void BindStream(int baseVertex);
    void UpdateUniforms();

    // GL objects.
    std::unique_ptr<GlSurface> surface;
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint framebuffer = 0;
    GLuint colorBuffer = 0;
    GLuint depthBuffer = 0;
    GLint wvpLocation = -1;
    GLint pixelLocation = -1;
    GLint diffuseLocation = -1;
    int width = 0;
    int height = 0;

    // Direct3D state, starting at Direct3D's defaults.
    DWORD cullMode = D3DCULL_CCW;
    DWORD ambient = 0;
    DWORD alphaBlendEnable = FALSE;
    DWORD srcBlend = D3DBLEND_ONE;
    DWORD destBlend = D3DBLEND_ZERO;
    DWORD zEnable = D3DZB_TRUE;
    DWORD alphaOp = D3DTOP_SELECTARG1;
    Light lights[kLights] = {};
    D3DMATERIAL9 material = {};
    D3DMATRIX world = {};
    D3DMATRIX view = {};
    D3DMATRIX projection = {};
    Texture* texture = nullptr;
    VertexBuffer* stream = nullptr;
    UINT streamOffset = 0;
    UINT streamStride = 0;
    int streamBase = 0;  // the vertex the attributes start at (gl_dialect.h)
    DWORD fvf = 0;
    IndexBuffer* indices = nullptr;
    D3DCOLOR clearColor = 0;
    float clearDepth = 1.0f;
    bool inScene = false;

    // What the next draw must send to GL first.
    bool transformChanged = true;
    bool colorChanged = true;
    bool streamChanged = true;

    ScreenQuads* screenQuads = nullptr;
};
