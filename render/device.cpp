#include <cstdio>

#include "render/failure_box.h"
#include "render/render.h"

IDirect3D9* g_pD3D = nullptr;
IDirect3DDevice9* g_pd3dDevice = nullptr;

namespace {

struct RenderStep {
    D3DRENDERSTATETYPE state;
    DWORD value;
    const char* failure;
};

// Both sides of every triangle are drawn, so winding is never relied on.
const RenderStep kBeforeLight[] = {
    {D3DRS_CULLMODE, D3DCULL_NONE, "SetRenderState( D3DRS_CULLMODE failed: %i"},
    {D3DRS_AMBIENT, 0x0C0C0C0C, "SetRenderState( D3DRS_AMBIENT failed: %i"},
};

const RenderStep kAfterLight[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE, "SetRenderState( D3DRS_ALPHABLENDENABLE failed: %i"},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, "SetRenderState( D3DRS_SRCBLEND failed: %i"},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, "SetRenderState( D3DRS_DESTBLEND failed: %i"},
    {D3DRS_ZENABLE, D3DZB_TRUE, "SetRenderState( D3DRS_ZENABLE failed: %i"},
};

template <size_t N>
bool SetRenderStates(const RenderStep (&steps)[N]) {
    for (const RenderStep& step : steps) {
        if (g_pd3dDevice->SetRenderState(step.state, step.value) != D3D_OK) {
            ShowFailureBox(step.failure);
            return false;
        }
    }
    return true;
}

// Light 0: directional and white. The cube's vertices carry no normals, so
// only its ambient part lights anything.
void SetUpLight() {
    D3DXVECTOR3 vecLightDirUnnormalized(-5.0f, -6.0f, 5.0f);
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Attenuation0 = 1.0f;
    D3DXVECTOR3 direction;
    D3DXVec3Normalize(&direction, &vecLightDirUnnormalized);
    light.Direction = direction;
    light.Position = vecLightDirUnnormalized;
    light.Range = 1000.0f;
    light.Ambient = {1.0f, 1.0f, 1.0f, 0.0f};
    if (g_pd3dDevice->SetLight(0, &light) != D3D_OK) {
        printf("Crap: %i\n", static_cast<int>(GetLastError()));
    }
    if (g_pd3dDevice->LightEnable(0, TRUE) != D3D_OK) {
        printf("Crap: %i\n", static_cast<int>(GetLastError()));
    }
}

}  // namespace

void ShowFailureBox(const char* format) {
    char buffer[256];
    snprintf(buffer, sizeof buffer, format, static_cast<int>(GetLastError()));
    MessageBoxA(nullptr, buffer, "Rolvo.exe", MB_OK);
}

HRESULT InitD3D(HWND hWnd) {
    g_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!g_pD3D) {
        ShowFailureBox("Direct3DCreate9() failed");
        return E_FAIL;
    }
    // Zeroed fields: a back buffer of the client size, presented at the
    // default interval into the focus window.
    D3DPRESENT_PARAMETERS d3dpp = {};
    d3dpp.BackBufferFormat = D3DFMT_UNKNOWN;
    d3dpp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    d3dpp.Windowed = TRUE;
    d3dpp.EnableAutoDepthStencil = TRUE;
    d3dpp.AutoDepthStencilFormat = D3DFMT_D16;
    if (FAILED(g_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hWnd,
                                    D3DCREATE_SOFTWARE_VERTEXPROCESSING, &d3dpp, &g_pd3dDevice))) {
        ShowFailureBox("CreateDevice() failed: %i");
        return E_FAIL;
    }
    if (!SetRenderStates(kBeforeLight)) {
        return E_FAIL;
    }
    SetUpLight();
    if (!SetRenderStates(kAfterLight)) {
        return E_FAIL;
    }
    return S_OK;
}
