// D3DX subset: the vector and matrix helpers and the texture loader the
// renderer uses, over the Direct3D 9 layer of platform/d3d9.h.
//
// Implements: D3DXVECTOR3, D3DXMATRIX with the matrix product (* and *=),
//   D3DXMATRIXA16; D3DXMatrixIdentity, Multiply, Translation, Scaling,
//   RotationX/Y/Z, LookAtLH, PerspectiveFovLH, Transformation (scaling about a
//   centre, then translation); D3DXVec3Normalize;
//   D3DXCreateTextureFromResourceA for bitmap resources of the executable.
// Leaves out: quaternions (D3DXMatrixTransformation takes no rotations), the
//   other vector and matrix helpers, vector arithmetic operators, fonts,
//   meshes, effects, other texture loaders and formats, bitmaps other than
//   uncompressed 24- and 32-bit ones.
// Differs: D3DXVec3Normalize of the zero vector gives the zero vector, never
//   NaN; the texture keeps the bitmap's size (no rounding up to a power of two)
//   and has the top mip level only, which is all the point sampler reads;
//   failures also set the thread's last-error code.
#pragma once

#include "platform/d3d9.h"
#include "platform/resources.h"

struct D3DXVECTOR3 : public D3DVECTOR {
    D3DXVECTOR3() = default;
    constexpr D3DXVECTOR3(float fx, float fy, float fz) : D3DVECTOR{fx, fy, fz} {}
};

struct D3DXMATRIX : public D3DMATRIX {
    D3DXMATRIX() = default;
    D3DXMATRIX(const D3DMATRIX& matrix) : D3DMATRIX(matrix) {}

    // this * other: with row vectors, this acts first.
    D3DXMATRIX operator*(const D3DXMATRIX& other) const;
    D3DXMATRIX& operator*=(const D3DXMATRIX& other);
};

struct alignas(16) D3DXMATRIXA16 : public D3DXMATRIX {
    D3DXMATRIXA16() = default;
    D3DXMATRIXA16(const D3DMATRIX& matrix) : D3DXMATRIX(matrix) {}
};

// Only ever passed as null: the transformation has no rotations.
struct D3DXQUATERNION;

#define D3DXERR_INVALIDDATA ((HRESULT)0x88760B59)

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, float x, float y, float z);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, float sx, float sy, float sz);
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* pOut, float Angle);
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* pOut, float Angle);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, float Angle);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                               const D3DXVECTOR3* pUp);
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, float fovy, float Aspect, float zn, float zf);
// Null scaling means 1, null centres and translation the origin; the rotation
// centre has no effect without a rotation.
D3DXMATRIX* D3DXMatrixTransformation(D3DXMATRIX* pOut, const D3DXVECTOR3* pScalingCenter,
                                     const D3DXQUATERNION* pScalingRotation, const D3DXVECTOR3* pScaling,
                                     const D3DXVECTOR3* pRotationCenter, const D3DXQUATERNION* pRotation,
                                     const D3DXVECTOR3* pTranslation);

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV);

// A bitmap resource (RT_BITMAP) of the executable; hSrcModule is not looked at.
HRESULT D3DXCreateTextureFromResourceA(IDirect3DDevice9* pDevice, HMODULE hSrcModule, LPCSTR pSrcResource,
                                       IDirect3DTexture9** ppTexture);
