#include <cstdint>
#include <initializer_list>

#include "render/failure_box.h"
#include "render/render.h"

IDirect3DTexture9* g_pTexture = nullptr;
IDirect3DVertexBuffer9* g_pVB = nullptr;
IDirect3DIndexBuffer9* g_pIB = nullptr;

namespace {

constexpr int kDiceBitmap = 102;
constexpr float kThird = 1.0f / 3.0f;
constexpr float kTwoThirds = 2.0f / 3.0f;

struct Corner {
    float x, y, z;
};

// p1 to p8.
constexpr Corner kCorners[8] = {
    {+0.5f, +0.5f, +0.5f}, {-0.5f, +0.5f, +0.5f}, {-0.5f, -0.5f, +0.5f}, {+0.5f, -0.5f, +0.5f},
    {+0.5f, +0.5f, -0.5f}, {-0.5f, +0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {+0.5f, -0.5f, -0.5f},
};

struct VertexSource {
    int corner;  // 1 to 8
    float tu, tv;
};

// Four vertices a face, each face one cell of the bitmap's 2 by 3 grid:
// +z shows 1, +x 5, +y 3, -x 2, -z 6, -y 4.
constexpr VertexSource kVertices[24] = {
    {1, 0.5f, 0.0f},       {2, 0.0f, 0.0f},       {3, 0.0f, kThird},     {4, 0.5f, kThird},
    {5, 0.5f, kTwoThirds}, {1, 0.0f, kTwoThirds}, {4, 0.0f, 1.0f},       {8, 0.5f, 1.0f},
    {5, 0.5f, kThird},     {6, 0.0f, kThird},     {2, 0.0f, kTwoThirds}, {1, 0.5f, kTwoThirds},
    {2, 1.0f, 0.0f},       {6, 0.5f, 0.0f},       {7, 0.5f, kThird},     {3, 1.0f, kThird},
    {6, 1.0f, kTwoThirds}, {5, 0.5f, kTwoThirds}, {8, 0.5f, 1.0f},       {7, 1.0f, 1.0f},
    {7, 1.0f, kThird},     {8, 0.5f, kThird},     {4, 0.5f, kTwoThirds}, {3, 1.0f, kTwoThirds},
};

}  // namespace

HRESULT InitGeometry() {
    if (FAILED(D3DXCreateTextureFromResourceA(g_pd3dDevice, nullptr, MAKEINTRESOURCEA(kDiceBitmap),
                                              &g_pTexture))) {
        ShowFailureBox("Couldnt create texture: %i");
        return E_FAIL;
    }
    if (FAILED(g_pd3dDevice->CreateVertexBuffer(24 * sizeof(CubeVertex), 0, D3DFVF_CUBEVERTEX,
                                                D3DPOOL_DEFAULT, &g_pVB, nullptr))) {
        return E_FAIL;
    }
    if (FAILED(g_pd3dDevice->CreateIndexBuffer(36 * sizeof(uint16_t), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                               &g_pIB, nullptr))) {
        return E_FAIL;
    }

    void* pVertices;
    if (FAILED(g_pVB->Lock(0, 0, &pVertices, 0))) {
        return E_FAIL;
    }
    CubeVertex* vertex = static_cast<CubeVertex*>(pVertices);
    for (const VertexSource& source : kVertices) {
        const Corner& p = kCorners[source.corner - 1];
        *vertex++ = {p.x, p.y, p.z, source.tu, source.tv};
    }
    g_pVB->Unlock();

    void* pIndices;
    if (FAILED(g_pIB->Lock(0, 0, &pIndices, 0))) {
        return E_FAIL;
    }
    // Face f is the triangles (4f, 4f+1, 4f+3) and (4f+3, 4f+1, 4f+2).
    uint16_t* index = static_cast<uint16_t*>(pIndices);
    for (uint16_t first = 0; first < 24; first += 4) {
        for (int corner : {0, 1, 3, 3, 1, 2}) {
            *index++ = static_cast<uint16_t>(first + corner);
        }
    }
    g_pIB->Unlock();
    return S_OK;
}
