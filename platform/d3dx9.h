// D3DX subset: the vector and matrix helpers, the texture loader and the font
// the game uses, over the Direct3D 9 layer of platform/d3d9.h.
//
// Implements: D3DXVECTOR3, D3DXMATRIX with the matrix product (* and *=),
//   D3DXMATRIXA16; D3DXMatrixIdentity, Multiply, Translation, Scaling,
//   RotationX/Y/Z, LookAtLH, PerspectiveFovLH, Transformation (scaling about a
//   centre, then translation); D3DXVec3Normalize;
//   D3DXCreateTextureFromResourceA for bitmap resources of the executable;
//   D3DXCreateFontA and ID3DXFont's DrawTextA (one line, placed left, right or
//   centred and at the top or centred in the rectangle, clipped to it unless
//   DT_NOCLIP, in a colour with alpha) and Release; D3DXCreateSprite and
//   ID3DXSprite's Begin (alpha-blended), End and Release, which gather the
//   text of many DrawTextA calls into a few draws.
// Leaves out: quaternions (D3DXMatrixTransformation takes no rotations), the
//   other vector and matrix helpers, vector arithmetic operators, meshes,
//   effects, other texture loaders and formats, bitmaps other than
//   uncompressed 24- and 32-bit ones; the sprite's own Draw, its transforms,
//   sorting and other flags; the font's and sprite's other methods (AddRef,
//   GetDesc, PreloadText, Flush, ...), the wide-character calls, line breaks,
//   word breaks, tabs, DT_BOTTOM, DT_CALCRECT and the other formats.
// Differs: D3DXVec3Normalize of the zero vector gives the zero vector, never
//   NaN; the texture keeps the bitmap's size (no rounding up to a power of two)
//   and has the top mip level only, which is all the point sampler reads;
//   failures also set the thread's last-error code. The fonts are the raster
//   fonts the build baked into the executable (RT_FONT, platform/raster_font.h),
//   not the system's: as Windows' font mapper does for raster fonts, an
//   unknown face falls back to the baked ones, the weight to the nearest baked
//   weight and the height to the largest baked size that does not exceed it
//   (the smallest when all do); glyphs are never scaled or emboldened, so
//   Width, Italic, MipLevels, CharSet, OutputPrecision, Quality and
//   PitchAndFamily choose nothing; characters the font lacks draw as '?';
//   DrawTextA fails (returns 0) for a string with a line break or a format it
//   leaves out, and, without a sprite, outside BeginScene/EndScene, where
//   drawing fails anyway; with a sprite it fails outside the sprite's
//   Begin/End; a sprite holds the text of at most 1024 glyphs and draws what
//   it has gathered when more comes; the DT_, FW_ and other constants of the
//   font calls come with this header rather than with windows.h.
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

// DrawTextA formats; DT_TOP and DT_LEFT are the absence of the others.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_NOCLIP 0x00000100

// D3DXCreateFontA's weights, character set, precision, quality and pitch.
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0

#define D3DXSPRITE_ALPHABLEND (1 << 4)

// Gathers what is drawn between Begin and End into as few draws as it can,
// in the order it comes; End draws it. Inside a scene.
class ID3DXSprite {
public:
    virtual HRESULT Begin(DWORD Flags) = 0;
    virtual HRESULT End() = 0;
    virtual unsigned long Release() = 0;

protected:
    ~ID3DXSprite() = default;
};

class ID3DXFont {
public:
    // Draws Count characters of pString (all of it up to its NUL when Count is
    // -1) in pRect as Format says, through pSprite when it is not null;
    // returns the height of the text, or 0 on failure.
    virtual int DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, int Count, RECT* pRect, DWORD Format,
                          D3DCOLOR Color) = 0;
    // Frees the font; nothing holds another reference to it.
    virtual unsigned long Release() = 0;

protected:
    ~ID3DXFont() = default;
};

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

HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite);

// A positive Height is the cell height in pixels, a negative one the
// character height (the em); pFaceName names the family, such as "DejaVu Sans".
HRESULT D3DXCreateFontA(IDirect3DDevice9* pDevice, int Height, UINT Width, UINT Weight, UINT MipLevels,
                        BOOL Italic, DWORD CharSet, DWORD OutputPrecision, DWORD Quality,
                        DWORD PitchAndFamily, LPCSTR pFaceName, ID3DXFont** ppFont);
