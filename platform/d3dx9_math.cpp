/*
 * Builds and combines 4x4 matrices that act on row vectors: a point stands to the left of its
 * matrix, translation sits in the fourth row, and in a product the left factor acts first. Most
 * builders work out the elements in a local array and store the finished matrix through Rows, so
 * pOut is written only after the inputs are read. D3DXMatrixTranslation and
 * D3DXMatrixTransformation instead start from a scaling matrix and overwrite its fourth row.
 */
#include <cassert>
#include <cmath>

#include "platform/d3dx9.h"

namespace {

float Dot(const D3DVECTOR& a, const D3DVECTOR& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Swapping the arguments flips the sign; x crossed with y gives z.
D3DXVECTOR3 Cross(const D3DVECTOR& a, const D3DVECTOR& b) {
    return D3DXVECTOR3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

D3DXMATRIX Rows(float r[4][4]) {
    D3DXMATRIX out;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out.m[i][j] = r[i][j];
        }
    }
    return out;
}

}  // namespace

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const {
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, this, &other);
    return out;
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& other) {
    D3DXMatrixMultiply(this, this, &other);
    return *this;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut) {
    return D3DXMatrixScaling(pOut, 1.0f, 1.0f, 1.0f);
}

// pOut may be one of the factors.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2) {
    float r[4][4];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Gathered in r because operator*= passes the same matrix as pOut and pM1.
            r[i][j] = pM1->m[i][0] * pM2->m[0][j] + pM1->m[i][1] * pM2->m[1][j] +
                      pM1->m[i][2] * pM2->m[2][j] + pM1->m[i][3] * pM2->m[3][j];
        }
    }
    *pOut = Rows(r);
    return pOut;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, float x, float y, float z) {
    D3DXMatrixIdentity(pOut);
    pOut->m[3][0] = x;
    pOut->m[3][1] = y;
    pOut->m[3][2] = z;
    return pOut;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, float sx, float sy, float sz) {
    float r[4][4] = {{sx, 0, 0, 0}, {0, sy, 0, 0}, {0, 0, sz, 0}, {0, 0, 0, 1}};
    *pOut = Rows(r);
    return pOut;
}

// Angles are in radians. At a quarter turn c is 0 and s is 1, so row 1 sends the y axis to z.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* pOut, float Angle) {
    float c = std::cos(Angle), s = std::sin(Angle);
    float r[4][4] = {{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}};
    *pOut = Rows(r);
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* pOut, float Angle) {
    float c = std::cos(Angle), s = std::sin(Angle);
    // The minus sign sits in the first row here, so a quarter turn takes z to x.
    float r[4][4] = {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}};
    *pOut = Rows(r);
    return pOut;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, float Angle) {
    float c = std::cos(Angle), s = std::sin(Angle);
    float r[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    *pOut = Rows(r);
    return pOut;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                               const D3DXVECTOR3* pUp) {
    D3DXVECTOR3 z(pAt->x - pEye->x, pAt->y - pEye->y, pAt->z - pEye->z);
    D3DXVec3Normalize(&z, &z);
    // pUp must not be parallel to the line of sight: the cross product would be zero, and the x
    // and y axes with it.
    D3DXVECTOR3 x = Cross(*pUp, z);
    D3DXVec3Normalize(&x, &x);
    // z and x are unit length and at right angles, so y needs no normalizing.
    D3DXVECTOR3 y = Cross(z, x);
    // The axes stand in columns and the last row brings the eye to the origin: an eye at (0, 0,
    // -5) looking along +z gives the world's origin a depth of 5.
    float r[4][4] = {{x.x, y.x, z.x, 0},
                     {x.y, y.y, z.y, 0},
                     {x.z, y.z, z.z, 0},
                     {-Dot(x, *pEye), -Dot(y, *pEye), -Dot(z, *pEye), 1}};
    *pOut = Rows(r);
    return pOut;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, float fovy, float Aspect, float zn, float zf) {
    float ys = 1.0f / std::tan(fovy / 2.0f);
    float xs = ys / Aspect;
    // The 1 in the third row copies z into w for the later divide. With zn = 1 and zf = 101, z = 1
    // gives 1.01 - 1.01 = 0, and z = 101 gives 101 / 101 = 1.
    float r[4][4] = {
        {xs, 0, 0, 0}, {0, ys, 0, 0}, {0, 0, zf / (zf - zn), 1}, {0, 0, -zn * zf / (zf - zn), 0}};
    *pOut = Rows(r);
    return pOut;
}

D3DXMATRIX* D3DXMatrixTransformation(D3DXMATRIX* pOut, const D3DXVECTOR3* pScalingCenter,
                                     const D3DXQUATERNION* pScalingRotation, const D3DXVECTOR3* pScaling,
                                     const D3DXVECTOR3* pRotationCenter, const D3DXQUATERNION* pRotation,
                                     const D3DXVECTOR3* pTranslation) {
    // Without a rotation its centre cancels out, so pRotationCenter has no effect.
    assert(pScalingRotation == nullptr && pRotation == nullptr);
    (void)pScalingRotation;
    (void)pRotationCenter;
    (void)pRotation;
    D3DXVECTOR3 s = pScaling ? *pScaling : D3DXVECTOR3(1, 1, 1);
    D3DXVECTOR3 c = pScalingCenter ? *pScalingCenter : D3DXVECTOR3(0, 0, 0);
    D3DXVECTOR3 t = pTranslation ? *pTranslation : D3DXVECTOR3(0, 0, 0);
    // Translation(-c) * Scaling(s) * Translation(c) * Translation(t), multiplied out.
    D3DXMatrixScaling(pOut, s.x, s.y, s.z);
    // The centre itself only gets translated: c = 10, s = 2, t = 5 gives -5 here, and 10 * 2 - 5 =
    // 15.
    pOut->m[3][0] = c.x - c.x * s.x + t.x;
    pOut->m[3][1] = c.y - c.y * s.y + t.y;
    pOut->m[3][2] = c.z - c.z * s.z + t.z;
    return pOut;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV) {
    float length = std::sqrt(Dot(*pV, *pV));
    // A zero vector stays zero instead of being divided by zero.
    if (length == 0.0f) {
        *pOut = D3DXVECTOR3(0, 0, 0);
    } else {
        *pOut = D3DXVECTOR3(pV->x / length, pV->y / length, pV->z / length);
    }
    return pOut;
}
