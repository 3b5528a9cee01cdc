// Direct3D 9 subset over OpenGL 3.3 core, and in the browser over WebGL 2:
// the device, records and constants the renderer uses.
//
// Implements: Direct3DCreate9; IDirect3D9::CreateDevice (default adapter, HAL,
//   windowed, one discarded back buffer with a 16-bit depth buffer, default or
//   one-frame presentation interval); of IDirect3DDevice9 the render states
//   CULLMODE, AMBIENT, ALPHABLENDENABLE, SRCBLEND, DESTBLEND (ZERO, ONE,
//   SRCALPHA, INVSRCALPHA) and ZENABLE; directional lights; the material; the
//   world, view and projection transforms; texture stage 0 with the colour op
//   MODULATE (TEXTURE x DIFFUSE) and the alpha op SELECTARG1 or
//   BLENDDIFFUSEALPHA; one vertex stream of format XYZ|TEX1; 16-bit indices;
//   indexed triangle lists; Clear, BeginScene, EndScene and Present; vertex and
//   index buffers with Lock and Unlock; textures as D3DX makes them.
// Leaves out: reference counting (no AddRef or Release: the program keeps every
//   object until it exits), capability queries, Reset and device loss,
//   fullscreen, viewports, clip rectangles, stencil, fog, specular, normals and
//   vertex colours, point and spot lights, other vertex formats, streams,
//   stages, texture ops and primitive types, sampler states (always point
//   sampling of the top mip level with wrapping), getters and anything else the
//   game does not call.
// Differs: the back buffer follows the window's client size, without Reset;
//   lighting runs without normals, so only ambient and emissive light count
//   (as Direct3D does for vertices that carry none); a state or value this
//   layer does not implement returns D3DERR_INVALIDCALL instead of being
//   accepted, and so does a draw outside a scene or without a texture; every
//   failure also sets the thread's last-error code (ERROR_INVALID_PARAMETER,
//   ERROR_NOT_SUPPORTED, ...) since the game prints it; where the driver
//   cannot wait for the vertical retrace, Present shows the frame at once and
//   then waits out the display's refresh period itself; D3DMATRIX has m[4][4] but not the _11 to _44 names;
//   vertex and index buffers share the base IDirect3DBuffer9 for Lock and
//   Unlock; pSharedHandle is a plain void**; a device's GL context is deleted
//   when WinMain returns, where Windows would free it as the process ends. In
//   the browser, Present waits for the page's next animation frame (the
//   browser paces the frames), and a BaseVertexIndex that would start the
//   stream before its first byte fails.
#pragma once

#include "platform/win32.h"

typedef DWORD D3DCOLOR;
#define D3DCOLOR_XRGB(r, g, b) \
    ((D3DCOLOR)(0xff000000u | (((DWORD)(r)&0xff) << 16) | (((DWORD)(g)&0xff) << 8) | ((DWORD)(b)&0xff)))

#define D3D_SDK_VERSION 31
#define D3DADAPTER_DEFAULT 0
#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020L

#define D3D_OK S_OK
#define D3DERR_INVALIDCALL ((HRESULT)0x8876086C)
#define D3DERR_NOTAVAILABLE ((HRESULT)0x8876086A)
#define D3DERR_OUTOFVIDEOMEMORY ((HRESULT)0x8876017C)

#define D3DFVF_XYZ 0x002
#define D3DFVF_TEX1 0x100

#define D3DCLEAR_TARGET 0x00000001L
#define D3DCLEAR_ZBUFFER 0x00000002L

#define D3DTA_DIFFUSE 0x00000000
#define D3DTA_CURRENT 0x00000001
#define D3DTA_TEXTURE 0x00000002

enum D3DFORMAT { D3DFMT_UNKNOWN = 0, D3DFMT_D16 = 80, D3DFMT_INDEX16 = 101 };
enum D3DMULTISAMPLE_TYPE { D3DMULTISAMPLE_NONE = 0 };
enum D3DSWAPEFFECT { D3DSWAPEFFECT_DISCARD = 1 };
enum D3DDEVTYPE { D3DDEVTYPE_HAL = 1 };
enum D3DPOOL { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1 };
enum D3DPRIMITIVETYPE { D3DPT_TRIANGLELIST = 4 };
enum D3DLIGHTTYPE { D3DLIGHT_DIRECTIONAL = 3 };
enum D3DTRANSFORMSTATETYPE { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };

enum D3DRENDERSTATETYPE {
    D3DRS_ZENABLE = 7,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_AMBIENT = 139
};
enum D3DZBUFFERTYPE { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum D3DCULL { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DBLEND { D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6 };

enum D3DTEXTURESTAGESTATETYPE {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4
};
enum D3DTEXTUREOP { D3DTOP_SELECTARG1 = 2, D3DTOP_MODULATE = 4, D3DTOP_BLENDDIFFUSEALPHA = 12 };

struct D3DVECTOR {
    float x;
    float y;
    float z;
};

struct D3DCOLORVALUE {
    float r;
    float g;
    float b;
    float a;
};

// Row-major; points are row vectors, v' = v * M.
struct D3DMATRIX {
    float m[4][4];
};

struct D3DLIGHT9 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;
    float Range;
    float Falloff;
    float Attenuation0;
    float Attenuation1;
    float Attenuation2;
    float Theta;
    float Phi;
};

struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

// Only ever passed as null: Clear clears the whole viewport, Present the whole window.
struct D3DRECT;
struct RGNDATA;

// The objects are made by the layer and live until the process ends.
class IDirect3DBaseTexture9 {
protected:
    ~IDirect3DBaseTexture9() = default;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
protected:
    ~IDirect3DTexture9() = default;
};

// What vertex and index buffers have in common; not a Direct3D name.
class IDirect3DBuffer9 {
public:
    virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
    virtual HRESULT Unlock() = 0;

protected:
    ~IDirect3DBuffer9() = default;
};

class IDirect3DVertexBuffer9 : public IDirect3DBuffer9 {
protected:
    ~IDirect3DVertexBuffer9() = default;
};

class IDirect3DIndexBuffer9 : public IDirect3DBuffer9 {
protected:
    ~IDirect3DIndexBuffer9() = default;
};

class IDirect3DDevice9 {
public:
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) = 0;
    virtual HRESULT SetLight(DWORD Index, const D3DLIGHT9* pLight) = 0;
    virtual HRESULT LightEnable(DWORD Index, BOOL Enable) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) = 0;
    virtual HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) = 0;
    virtual HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) = 0;
    virtual HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData,
                                    UINT OffsetInBytes, UINT Stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) = 0;
    virtual HRESULT SetFVF(DWORD FVF) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE Type, int BaseVertexIndex, UINT MinVertexIndex,
                                         UINT NumVertices, UINT startIndex, UINT primCount) = 0;
    virtual HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                          DWORD Stencil) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                            const RGNDATA* pDirtyRegion) = 0;
    virtual HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                       IDirect3DVertexBuffer9** ppVertexBuffer, void** pSharedHandle) = 0;
    virtual HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                      IDirect3DIndexBuffer9** ppIndexBuffer, void** pSharedHandle) = 0;

protected:
    ~IDirect3DDevice9() = default;
};

class IDirect3D9 {
public:
    virtual HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                                 D3DPRESENT_PARAMETERS* pPresentationParameters,
                                 IDirect3DDevice9** ppReturnedDeviceInterface) = 0;

protected:
    ~IDirect3D9() = default;
};

// Null when SDKVersion is not D3D_SDK_VERSION.
IDirect3D9* Direct3DCreate9(UINT SDKVersion);
