// The Direct3D 9 layer on an offscreen window: what it refuses, and the pixels
// its fixed-function subset draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3dx9.h"
#include "platform/resource_table.h"
#include "platform/native/sdl_window.h"
#include "tests/render/offscreen.h"

namespace {

// Drives one shared Direct3D 9 device and checks either the error a call returns or the pixels
// read back after drawing. The window, device, texture and buffers are made once for the suite,
// and SetUp rebinds them and resets common states before a test runs. A drawing test sets its
// states, passes its draw calls to CentreAfter, which clears, wraps them in a scene and returns
// the middle pixel, and compares that with a colour worked out by hand. Drawn and bare spots are
// told apart by blue: 255 in the background, 50 in the texel. The bitmap tests load resources
// built in memory during static initialization and published through g_embeddedResources.
constexpr int kSize = 64;
constexpr D3DCOLOR kBlue = D3DCOLOR_XRGB(0, 0, 255);
// Red, green, blue and a fourth byte that must not act as alpha: it is 0 here, yet the blending
// test expects the texture to sample as alpha 1.
constexpr BYTE kTexel[4] = {200, 100, 50, 0};

// The layout has to match D3DFVF_XYZ | D3DFVF_TEX1, position and then one texture coordinate pair,
// because sizeof(Vertex) is also the stream's stride.
struct Vertex {
    float x, y, z, tu, tv;
};

// The back buffer's width and height stay zero, which in windowed Direct3D means the size of the
// window's client area.
D3DPRESENT_PARAMETERS GameParameters() {
    D3DPRESENT_PARAMETERS pp = {};
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    return pp;
}

// Ambient and diffuse get the same colour, so a diffuse term added by mistake would show in the
// lighting test. The alpha that matters to the texture stage is the diffuse one.
D3DMATERIAL9 Material(float ambient, float alpha, D3DCOLORVALUE emissive = {}) {
    D3DMATERIAL9 material = {};
    material.Ambient = {ambient, ambient, ambient, alpha};
    material.Diffuse = {ambient, ambient, ambient, alpha};
    material.Emissive = emissive;
    return material;
}

// One device for the whole suite, as in the game; every test starts from the
// same states: one flat-coloured texture, transforms identity (vertices are
// clip coordinates), no culling, no blending, no light, full ambient material.
class DeviceTest : public testing::Test {
protected:
    // The order matters: the device needs the window, and the texture and buffers need the device.
    // The vertex buffer has room for exactly one quad, which DrawQuad refills; the index buffer is
    // filled here once and holds both windings.
    static void SetUpTestSuite() {
        hWnd = CreateTestWindow(kSize, kSize);
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp = GameParameters();
        ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hWnd,
                                    D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
        ASSERT_EQ(CreateTextureFromPixels(device, 1, 1, kTexel, &texture), D3D_OK);
        ASSERT_EQ(device->CreateVertexBuffer(4 * sizeof(Vertex), 0, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_DEFAULT,
                                             &vertices, nullptr),
                  D3D_OK);
        ASSERT_EQ(device->CreateIndexBuffer(12 * sizeof(uint16_t), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                            &indices, nullptr),
                  D3D_OK);
        // Two triangles covering the quad, clockwise on screen, then the same
        // counter-clockwise.
        const uint16_t quad[12] = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
        void* data;
        ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, quad, sizeof quad);
        ASSERT_EQ(indices->Unlock(), D3D_OK);
    }

    // Tests leave their states behind on the shared device, so the ones set here must not be
    // assumed to carry over. Depth testing, the colour operation and the transforms are not set
    // and stay at the device's defaults; a test that changed one of those would have to restore
    // it.
    void SetUp() override {
        ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);
        ASSERT_EQ(device->SetStreamSource(0, vertices, 0, sizeof(Vertex)), D3D_OK);
        ASSERT_EQ(device->SetIndices(indices), D3D_OK);
        ASSERT_EQ(device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_AMBIENT, 0), D3D_OK);
        ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1), D3D_OK);
        ASSERT_EQ(device->LightEnable(0, FALSE), D3D_OK);
        // With no light and no global ambient, an emissive level of 1 makes the lit colour white,
        // so a quad shows the texel unchanged.
        SetEmissive(1.0f);
    }

    // A quad at depth z over the rectangle (x0, y0)-(x1, y1) of clip space.
    static void DrawQuad(float z, bool clockwise = true, float x0 = -1, float y0 = -1, float x1 = 1,
                         float y1 = 1) {
        // The corners run top left, top right, bottom left, bottom right, the order the index
        // buffer counts on. Texture v is 0 at the top, so the bitmap's first row appears at the
        // top of the screen.
        const Vertex quad[4] = {{x0, y1, z, 0, 0}, {x1, y1, z, 1, 0}, {x0, y0, z, 0, 1}, {x1, y0, z, 1, 1}};
        void* data;
        ASSERT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, quad, sizeof quad);
        ASSERT_EQ(vertices->Unlock(), D3D_OK);
        // Six indices make one quad, so starting at 0 takes the clockwise pair of triangles and
        // starting at 6 the counter-clockwise pair.
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, clockwise ? 0 : 6, 2), D3D_OK);
    }

    // Material ambient is 0, so lights add nothing and the quad comes out as the texel times
    // level: unchanged at 1, black at 0.
    static void SetEmissive(float level) {
        D3DMATERIAL9 material = Material(0.0f, 1.0f, {level, level, level, 0.0f});
        ASSERT_EQ(device->SetMaterial(&material), D3D_OK);
    }

    // Returns a value, so its checks are EXPECT rather than ASSERT, which needs a void function.
    // Depth is cleared to 1, the farthest value, and the pixels are read after EndScene without a
    // Present. Tests that need other pixels ignore the result and call ReadPixels themselves.
    template <class Draw>
    static Rgb CentreAfter(Draw draw) {
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        draw();
        EXPECT_EQ(device->EndScene(), D3D_OK);
        return ToRgb(ReadPixels(device).At(kSize / 2, kSize / 2));
    }

    static inline HWND hWnd;
    static inline IDirect3DDevice9* device;
    static inline IDirect3DTexture9* texture;
    static inline IDirect3DVertexBuffer9* vertices;
    static inline IDirect3DIndexBuffer9* indices;
};

// Channels are whole numbers while expected values often are not; 1.5 leaves room for one level of
// rounding. An expected 25.1 accepts 24, 25 and 26.
void ExpectNear(Rgb actual, double r, double g, double b) {
    EXPECT_NEAR(actual.r, r, 1.5);
    EXPECT_NEAR(actual.g, g, 1.5);
    EXPECT_NEAR(actual.b, b, 1.5);
}

// A state, operation or format outside the implemented subset has to fail loudly, with both
// D3DERR_INVALIDCALL and ERROR_NOT_SUPPORTED, instead of being ignored and drawing something else.
TEST_F(DeviceTest, RefusesWhatItDoesNotImplement) {
    struct Case {
        const char* call;
        HRESULT (*attempt)(IDirect3DDevice9*);
    };
    const Case cases[] = {
        {"fill mode", [](IDirect3DDevice9* d) { return d->SetRenderState(D3DRENDERSTATETYPE(8), 2); }},
        {"cull value", [](IDirect3DDevice9* d) { return d->SetRenderState(D3DRS_CULLMODE, 7); }},
        {"blend factor DESTALPHA", [](IDirect3DDevice9* d) { return d->SetRenderState(D3DRS_SRCBLEND, 7); }},
        {"depth buffer W", [](IDirect3DDevice9* d) { return d->SetRenderState(D3DRS_ZENABLE, 2); }},
        {"stage 1",
         [](IDirect3DDevice9* d) { return d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE); }},
        {"colour op ADD", [](IDirect3DDevice9* d) { return d->SetTextureStageState(0, D3DTSS_COLOROP, 7); }},
        {"alpha op MODULATE",
         [](IDirect3DDevice9* d) { return d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE); }},
        {"alpha arg 1",
         [](IDirect3DDevice9* d) { return d->SetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(5), 0); }},
        {"vertex colours", [](IDirect3DDevice9* d) { return d->SetFVF(D3DFVF_XYZ | 0x040 | D3DFVF_TEX1); }},
        {"texture transform",
         [](IDirect3DDevice9* d) {
             // The matrix is all zeros; the case is about the transform type, not the contents.
             D3DMATRIX identity = {};
             return d->SetTransform(D3DTRANSFORMSTATETYPE(16), &identity);
         }},
        {"point light",
         [](IDirect3DDevice9* d) {
             D3DLIGHT9 light = {};
             light.Type = D3DLIGHTTYPE(1);
             return d->SetLight(0, &light);
         }},
        {"triangle strip",
         [](IDirect3DDevice9* d) {
             // The scene is open so that the primitive type is the reason for the refusal, since
             // drawing outside a scene is an error of its own. EndScene runs before the last error
             // is checked, so it has to leave that error in place.
             d->BeginScene();
             HRESULT hr = d->DrawIndexedPrimitive(D3DPRIMITIVETYPE(5), 0, 0, 4, 0, 2);
             d->EndScene();
             return hr;
         }},
    };
    for (const Case& c : cases) {
        // Clears the error of the previous case, which would otherwise satisfy the check below.
        SetLastError(0);
        EXPECT_EQ(c.attempt(device), D3DERR_INVALIDCALL) << c.call;
        EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED) << c.call;
    }
}

// These calls are supported but misused, so just the return code is checked. Cases run in order on
// one device, and those that open a scene close it again so the next starts outside one.
TEST_F(DeviceTest, KeepsSceneAndBufferRules) {
    struct Case {
        const char* call;
        HRESULT (*attempt)(IDirect3DDevice9*, IDirect3DVertexBuffer9*, IDirect3DIndexBuffer9*);
    };
    const Case cases[] = {
        {"BeginScene twice",
         [](IDirect3DDevice9* d, IDirect3DVertexBuffer9*, IDirect3DIndexBuffer9*) {
             d->BeginScene();
             // The refused second call must not nest: one EndScene closes the scene, and the next
             // case, which expects EndScene to fail, would notice if a scene were still open.
             HRESULT hr = d->BeginScene();
             d->EndScene();
             return hr;
         }},
        {"EndScene alone",
         [](IDirect3DDevice9* d, IDirect3DVertexBuffer9*, IDirect3DIndexBuffer9*) { return d->EndScene(); }},
        {"Present in a scene",
         [](IDirect3DDevice9* d, IDirect3DVertexBuffer9*, IDirect3DIndexBuffer9*) {
             d->BeginScene();
             HRESULT hr = d->Present(nullptr, nullptr, nullptr, nullptr);
             d->EndScene();
             return hr;
         }},
        {"draw outside a scene",
         [](IDirect3DDevice9* d, IDirect3DVertexBuffer9*, IDirect3DIndexBuffer9*) {
             // The arguments are the ones DrawQuad uses for a clockwise quad, leaving the missing
             // scene as the only thing wrong.
             return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
         }},
        {"indices past the index buffer",
         [](IDirect3DDevice9* d, IDirect3DVertexBuffer9*, IDirect3DIndexBuffer9*) {
             d->BeginScene();
             // Three triangles from index 6 need indices 6 to 14, but the buffer ends at 11.
             HRESULT hr = d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 6, 3);
             d->EndScene();
             return hr;
         }},
        {"vertices past the stream",
         [](IDirect3DDevice9* d, IDirect3DVertexBuffer9*, IDirect3DIndexBuffer9*) {
             d->BeginScene();
             // A base vertex of 1 shifts the four vertices to 1 to 4, and the stream holds 0 to 3.
             HRESULT hr = d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2);
             d->EndScene();
             return hr;
         }},
        {"lock past the end",
         [](IDirect3DDevice9*, IDirect3DVertexBuffer9* vb, IDirect3DIndexBuffer9*) {
             void* data;
             // The size alone would fit; offset 4 plus 80 bytes ends at 84 in an 80-byte buffer.
             return vb->Lock(4, 4 * sizeof(Vertex), &data, 0);
         }},
        {"unlock unlocked",
         [](IDirect3DDevice9*, IDirect3DVertexBuffer9*, IDirect3DIndexBuffer9* ib) { return ib->Unlock(); }},
        {"clear depth above 1",
         [](IDirect3DDevice9* d, IDirect3DVertexBuffer9*, IDirect3DIndexBuffer9*) {
             return d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.5f, 0);
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.attempt(device, vertices, indices), D3DERR_INVALIDCALL) << c.call;
    }
}

// Each failing call has one thing wrong: first the window is null with good parameters, then the
// window is good but Windowed is FALSE. The device pointer starts null and must still be null
// after both.
TEST_F(DeviceTest, CreateDeviceNeedsAWindowAndTheGameParameters) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    IDirect3DDevice9* other = nullptr;
    D3DPRESENT_PARAMETERS pp = GameParameters();
    SetLastError(0);
    EXPECT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &other),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    pp.Windowed = FALSE;
    EXPECT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                &pp, &other),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION + 1), nullptr);
}

// Vertices without normals: colour = saturate(emissive + material ambient x
// (global ambient + ambient of the enabled lights)), times the texture.
TEST_F(DeviceTest, LightsWithAmbientAndEmissiveOnly) {
    struct Case {
        const char* what;
        D3DMATERIAL9 material;
        DWORD globalAmbient;
        D3DCOLORVALUE lightAmbient;
        bool lightOn;
        double r, g, b;  // lit colour, before the texture
    };
    // The colours follow the formula above. For "light ambient", 0.5 x (0 + 0.5) gives red 0.25, a
    // pixel value of 200 x 0.25 = 50. For "light disabled" only the global ambient counts: 0.5 x
    // 0x40 / 255 is about 0.125, or 25 in red. In the emissive case the material's ambient of 0
    // cancels both the light and the white global ambient.
    const Case cases[] = {
        {"saturated, as in the game", Material(1.0f, 1.0f), 0x0C0C0C0C, {1, 1, 1, 0}, true, 1, 1, 1},
        {"light ambient", Material(0.5f, 1.0f), 0, {0.5f, 1, 0, 0}, true, 0.25, 0.5, 0},
        {"light disabled",
         Material(0.5f, 1.0f),
         0x00402000,
         {1, 1, 1, 0},
         false,
         0.5 * 0x40 / 255.0,
         0.5 * 0x20 / 255.0,
         0},
        {"emissive", Material(0.0f, 1.0f, {0.5f, 0, 0, 0}), 0x00ffffff, {1, 1, 1, 0}, true, 0.5, 0, 0},
    };
    for (const Case& c : cases) {
        D3DLIGHT9 light = {};
        light.Type = D3DLIGHT_DIRECTIONAL;
        // A full diffuse light that must not show: the vertices have no normals, and the expected
        // colours contain no diffuse share.
        light.Diffuse = {1, 1, 1, 1};
        light.Ambient = c.lightAmbient;
        light.Direction = {0, -1, 0};
        ASSERT_EQ(device->SetLight(0, &light), D3D_OK);
        ASSERT_EQ(device->LightEnable(0, c.lightOn), D3D_OK);
        ASSERT_EQ(device->SetMaterial(&c.material), D3D_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_AMBIENT, c.globalAmbient), D3D_OK);
        SCOPED_TRACE(c.what);
        ExpectNear(CentreAfter([] { DrawQuad(0.5f); }), kTexel[0] * c.r, kTexel[1] * c.g, kTexel[2] * c.b);
    }
}

// BLENDDIFFUSEALPHA gives texture alpha x a + a x (1 - a), a the material's
// diffuse alpha; the texture has no alpha channel and samples 1.
TEST_F(DeviceTest, BlendsBySourceAlphaFromTheStage) {
    struct Case {
        DWORD alphaOp;
        float materialAlpha;
        double alpha;
    };
    // With a = 0.5 the stage gives 1 x 0.5 + 0.5 x 0.5 = 0.75, so the pixel is red 150, green 75
    // and blue 37.5 + 63.75 = 101.25. SELECTARG1 takes the texture's alpha of 1 and ignores the
    // material's.
    const Case cases[] = {
        {D3DTOP_SELECTARG1, 0.5f, 1.0},
        {D3DTOP_BLENDDIFFUSEALPHA, 0.5f, 0.75},
        {D3DTOP_BLENDDIFFUSEALPHA, 1.0f, 1.0},
        {D3DTOP_BLENDDIFFUSEALPHA, 0.0f, 0.0},
    };
    ASSERT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
    for (const Case& c : cases) {
        // Full emissive keeps the lit colour white whatever the alpha, so the cases differ in
        // alpha alone.
        D3DMATERIAL9 material = Material(0.0f, c.materialAlpha, {1, 1, 1, 0});
        ASSERT_EQ(device->SetMaterial(&material), D3D_OK);
        ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp), D3D_OK);
        SCOPED_TRACE(c.alpha);
        ExpectNear(CentreAfter([] { DrawQuad(0.5f); }), kTexel[0] * c.alpha, kTexel[1] * c.alpha,
                   kTexel[2] * c.alpha + 255 * (1 - c.alpha));
    }
}

// Direct3D keeps depths 0 to 1 and passes equal depths; the nearer of two
// quads wins whichever is drawn first.
TEST_F(DeviceTest, TestsDepthInDirect3DsRange) {
    struct Case {
        float z;
        bool drawn;
    };
    // Depth -0.25 would be visible in OpenGL's -1 to 1 range, so it catches a missing conversion.
    // Depth 1 equals the cleared value and is drawn because equal depths pass.
    const Case cases[] = {{-0.25f, false}, {0.001f, true}, {0.5f, true}, {1.0f, true}, {1.25f, false}};
    for (const Case& c : cases) {
        Rgb centre = CentreAfter([&] { DrawQuad(c.z); });
        EXPECT_EQ(centre.b == 255, !c.drawn) << "depth " << c.z;
    }
    for (bool nearFirst : {false, true}) {
        Rgb centre = CentreAfter([&] {
            // Draws far then near when nearFirst is false, near then far when it is true. The near
            // quad is black and the far one shows the texel, so black must win both times. Both
            // quads go through the same vertex buffer within one scene, so the first must keep the
            // depth it was drawn with after the buffer is refilled.
            for (bool nearOne : {nearFirst, !nearFirst}) {
                SetEmissive(nearOne ? 0.0f : 1.0f);
                DrawQuad(nearOne ? 0.3f : 0.6f);
            }
        });
        ExpectNear(centre, 0, 0, 0);
    }
}

// Front faces are clockwise on screen.
TEST_F(DeviceTest, CullsByWinding) {
    struct Case {
        DWORD cullMode;
        bool clockwise;
        bool drawn;
    };
    // The mode names the winding that is thrown away: D3DCULL_CCW drops counter-clockwise quads
    // and keeps clockwise ones.
    const Case cases[] = {
        {D3DCULL_NONE, true, true},  {D3DCULL_NONE, false, true}, {D3DCULL_CCW, true, true},
        {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false},   {D3DCULL_CW, false, true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, c.cullMode), D3D_OK);
        Rgb centre = CentreAfter([&] { DrawQuad(0.5f, c.clockwise); });
        EXPECT_EQ(centre.b == 255, !c.drawn)
            << "cull " << c.cullMode << (c.clockwise ? " clockwise" : " ccw");
    }
}

// Pixel centres lie on whole coordinates as in Direct3D: an edge half a pixel
// right of the middle takes in the column right of the middle.
TEST_F(DeviceTest, CentresPixelsOnWholeCoordinates) {
    // On the 64-pixel target the right edge falls at x = (1 + 1/64) x 32 = 32.5 and the top edge
    // at y = 0.5. With centres on whole coordinates column 32 is covered and 33 is not, and row 0
    // is bare while row 1 is covered. With centres at half pixels both edges would run through
    // pixel centres, and row 0 would be drawn.
    CentreAfter([] { DrawQuad(0.5f, true, -1.0f, -1.0f, 1.0f / kSize, 1.0f - 1.0f / kSize); });
    Pixels pixels = ReadPixels(device);
    EXPECT_NE(ToRgb(pixels.At(kSize / 2, kSize / 2)).b, 255);
    EXPECT_EQ(ToRgb(pixels.At(kSize / 2 + 1, kSize / 2)).b, 255);
    EXPECT_NE(ToRgb(pixels.At(kSize / 2, 1)).b, 255);
    EXPECT_EQ(ToRgb(pixels.At(kSize / 2, 0)).b, 255);
}

// A 2 by 2 bitmap resource as D3DX reads it: the info header, colour-table
// entries, then the rows, each padded to whole 32-bit words, blue green red.
struct BitmapCase {
    const char* what;
    int bitCount;
    bool topDown;
    // Four bytes each, between the header and the rows; a reader that does not skip them takes its
    // pixels from the wrong place.
    int tableEntries;
    uint32_t compression;
    size_t cutBytes;  // taken off the end
};

// Top row red and green, bottom row blue and grey.
constexpr Rgb kQuadrants[2][2] = {{{200, 0, 0}, {0, 200, 0}}, {{0, 0, 200}, {100, 100, 100}}};

// Builds the 40-byte header by field offset, with bytes not written left zero, and then appends
// the rows. Two 24-bit pixels take 6 bytes and are padded to 8, so a plain 24-bit file is 40 + 16
// = 56 bytes.
std::vector<BYTE> MakeBitmap(const BitmapCase& c) {
    std::vector<BYTE> bytes(40 + 4 * c.tableEntries);
    // Copies the value in the host's byte order, which matches the format on a little-endian
    // machine.
    const auto put32 = [&](size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
    put32(0, 40);
    put32(4, 2);
    // A negative height marks a bitmap stored top row first.
    put32(8, c.topDown ? static_cast<uint32_t>(-2) : 2);
    bytes[12] = 1;
    bytes[14] = static_cast<BYTE>(c.bitCount);
    put32(16, c.compression);
    put32(32, c.tableEntries);
    for (int row = 0; row < 2; ++row) {
        // With a positive height the bottom row is stored first, so the picture's rows are written
        // in reverse. Either way the loaded image should look like kQuadrants.
        const Rgb* colors = kQuadrants[c.topDown ? row : 1 - row];
        std::vector<BYTE> line;
        for (int x = 0; x < 2; ++x) {
            line.insert(line.end(), {static_cast<BYTE>(colors[x].b), static_cast<BYTE>(colors[x].g),
                                     static_cast<BYTE>(colors[x].r)});
            if (c.bitCount == 32) line.push_back(0);
        }
        // Rounds the length up to a multiple of four: 6 becomes 8, and a 32-bit row of 8 stays 8.
        line.resize((line.size() + 3) / 4 * 4);
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    bytes.resize(bytes.size() - c.cutBytes);
    return bytes;
}

const BitmapCase kReadable[] = {
    {"24-bit, bottom row first, rows padded", 24, false, 0, 0, 0},
    {"24-bit, top row first", 24, true, 0, 0, 0},
    {"32-bit", 32, false, 0, 0, 0},
    {"24-bit after a colour table", 24, false, 2, 0, 0},
};
// Apart from its one flaw a case is well formed. The 16-bit one still carries 8-byte rows, more
// than its depth needs, so it cannot be refused for being short. The last one is 40 + 8 + 16 = 64
// bytes less 24, which leaves the header announcing two table entries that are not there.
const BitmapCase kUnreadable[] = {
    {"16-bit", 16, false, 0, 0, 0},
    {"run-length coded", 24, false, 0, 1, 0},
    {"a byte short", 24, false, 0, 0, 1},
    {"cut inside its colour table", 24, false, 2, 0, 24},
};

// Resources 1 onwards are the readable bitmaps, 11 onwards the others.
constexpr unsigned kFirstReadable = 1;
// The readable bitmaps take numbers up to 4; an eleventh would collide with this one.
constexpr unsigned kFirstUnreadable = 11;

// The byte vectors are static because the entries are built from pointers into them and are used
// long after the lambda has returned.
const std::vector<EmbeddedResource> kBitmapResources = [] {
    static std::vector<std::vector<BYTE>> files;
    files.reserve(std::size(kReadable) + std::size(kUnreadable));
    std::vector<EmbeddedResource> entries;
    const auto add = [&](const BitmapCase& c, unsigned id) {
        files.push_back(MakeBitmap(c));
        entries.push_back({2, id, files.back().data(), files.back().size()});
    };
    for (unsigned i = 0; i < std::size(kReadable); ++i)
        add(kReadable[i], kFirstReadable + i);
    for (unsigned i = 0; i < std::size(kUnreadable); ++i)
        add(kUnreadable[i], kFirstUnreadable + i);
    return entries;
}();

}  // namespace

// Must come after kBitmapResources: variables of one source file are initialized in order of
// definition, and data() and size() are read here once. It stands outside the unnamed namespace,
// which would make the name private to this file.
const EmbeddedResourceTable g_embeddedResources = {kBitmapResources.data(), kBitmapResources.size()};

namespace {

TEST_F(DeviceTest, LoadsUncompressed24And32BitBitmaps) {
    for (size_t i = 0; i < std::size(kReadable); ++i) {
        SCOPED_TRACE(kReadable[i].what);
        IDirect3DTexture9* bitmap = nullptr;
        ASSERT_EQ(
            D3DXCreateTextureFromResourceA(device, nullptr, MAKEINTRESOURCEA(kFirstReadable + i), &bitmap),
            D3D_OK);
        // Replaces the flat texture for this test; SetUp binds that one again for the next.
        ASSERT_EQ(device->SetTexture(0, bitmap), D3D_OK);
        CentreAfter([] { DrawQuad(0.5f); });
        const Pixels pixels = ReadPixels(device);
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                const Rgb& expected = kQuadrants[row][column];
                // Samples the middle of each quadrant, at 16 and 48. These fall on texture
                // coordinates 0.25 and 0.75, the centres of the two texels, so neighbouring
                // colours do not mix in even under linear filtering.
                ExpectNear(ToRgb(pixels.At(kSize / 4 + column * kSize / 2, kSize / 4 + row * kSize / 2)),
                           expected.r, expected.g, expected.b);
            }
        }
    }
}

TEST_F(DeviceTest, RefusesBitmapsItCannotRead) {
    for (size_t i = 0; i < std::size(kUnreadable); ++i) {
        IDirect3DTexture9* bitmap = nullptr;
        // Resets the last error so that a refusal has to set it anew for each bitmap.
        SetLastError(0);
        EXPECT_EQ(
            D3DXCreateTextureFromResourceA(device, nullptr, MAKEINTRESOURCEA(kFirstUnreadable + i), &bitmap),
            D3DXERR_INVALIDDATA)
            << kUnreadable[i].what;
        EXPECT_EQ(GetLastError(), 13u) << kUnreadable[i].what;  // ERROR_INVALID_DATA
        EXPECT_EQ(bitmap, nullptr);
    }
}

// The back buffer takes the window's new size from the next frame on.
TEST_F(DeviceTest, FollowsTheWindowSize) {
    SDL_Window* window = SdlWindowFromHwnd(hWnd);
    SDL_SetWindowSize(window, 2 * kSize, kSize / 2);
    // Present is the point where the new size is picked up, so the Clear after it must already
    // fill 128 by 32 pixels.
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0), D3D_OK);
    Pixels pixels = ReadPixels(device);
    EXPECT_EQ(pixels.width, 2 * kSize);
    EXPECT_EQ(pixels.height, kSize / 2);
    // The far corner, at (127, 31), lies outside the old width, so it is red only if the clear
    // covered the enlarged buffer.
    EXPECT_EQ(pixels.At(2 * kSize - 1, kSize / 2 - 1), D3DCOLOR_XRGB(255, 0, 0));
    // The window is shared by the suite and other tests compute positions from kSize, so the old
    // size is restored and presented once to take effect.
    SDL_SetWindowSize(window, kSize, kSize);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

}  // namespace
