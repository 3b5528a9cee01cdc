#include "bench/frame_cubes.h"

#include <algorithm>

#include "render/render.h"

namespace {

// The scene's light as InitD3D sets it: the ambient render state 0x0C0C0C0C
// plus light 0's white ambient part. Vertices without normals get only this.
constexpr float kAmbientLight = 1.0f + 12.0f / 255.0f;

class Recorder final : public IDirect3DDevice9 {
public:
    explicit Recorder(FrameCubes* frame) : frame_(frame) {}

    HRESULT SetMaterial(const D3DMATERIAL9* material) override {
        // Colour = texel x lit colour; alpha = a + a (1 - a) for an opaque
        // texel, the stage's BLENDDIFFUSEALPHA.
        const D3DCOLORVALUE& ambient = material->Ambient;
        const float a = std::clamp(material->Diffuse.a, 0.0f, 1.0f);
        color_ = {Lit(ambient.r), Lit(ambient.g), Lit(ambient.b), a + a * (1.0f - a)};
        return D3D_OK;
    }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override {
        (state == D3DTS_WORLD ? world_ : state == D3DTS_VIEW ? frame_->view : frame_->projection) = *matrix;
        return D3D_OK;
    }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, int, UINT, UINT, UINT, UINT) override {
        frame_->cubes.push_back({world_, color_});
        return D3D_OK;
    }

    HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT SetLight(DWORD, const D3DLIGHT9*) override { return D3D_OK; }
    HRESULT LightEnable(DWORD, BOOL) override { return D3D_OK; }
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return D3D_OK; }
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override { return D3D_OK; }
    HRESULT SetIndices(IDirect3DIndexBuffer9*) override { return D3D_OK; }
    HRESULT SetFVF(DWORD) override { return D3D_OK; }
    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return D3D_OK; }
    HRESULT BeginScene() override { return D3D_OK; }
    HRESULT EndScene() override { return D3D_OK; }
    HRESULT Present(const RECT*, const RECT*, HWND, const RGNDATA*) override { return D3D_OK; }
    HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**, void**) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**, void**) override {
        return D3DERR_INVALIDCALL;
    }

private:
    static float Lit(float ambient) { return std::clamp(ambient * kAmbientLight, 0.0f, 1.0f); }

    FrameCubes* frame_;
    D3DMATRIX world_{};
    D3DCOLORVALUE color_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace

FrameCubes RecordFrameCubes() {
    FrameCubes frame{};
    Recorder recorder(&frame);
    IDirect3DDevice9* device = g_pd3dDevice;
    g_pd3dDevice = &recorder;
    Render();
    g_pd3dDevice = device;
    return frame;
}
