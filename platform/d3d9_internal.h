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
    HRESULT ReadBackBuffer(std::vector<D3DCOLOR>* pixels, int* width, int* height);
    void SetPacing(bool on);

private:
    static constexpr int kLights = 8;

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
};
