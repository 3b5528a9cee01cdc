// D3DX's font over the raster fonts baked into the executable: the font mapper
// picks one, and DrawTextA lays out a line of its glyphs as quads of a sprite,
// the caller's or the font's own, which the device draws from the font's atlas.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/d3dx9_internal.h"
#include "platform/raster_font.h"

namespace {

constexpr DWORD kFormats = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_NOCLIP;

// A baked font as the executable holds it, checked once.
struct RasterFont {
    RasterFontHeader header;
    const unsigned char* glyphs;  // charCount RasterGlyphs
    const unsigned char* atlas;
};

bool Readable(const unsigned char* data, size_t size, RasterFont* font) {
    if (size < sizeof(RasterFontHeader)) {
        return false;
    }
    RasterFontHeader& h = font->header;
    std::memcpy(&h, data, sizeof h);
    const size_t glyphBytes = h.charCount * sizeof(RasterGlyph);
    const size_t atlasBytes = static_cast<size_t>(h.atlasWidth) * h.atlasHeight;
    // Later code relies on these checks: the closing NUL stops strcasecmp in Measure, and a
    // defaultChar inside the range keeps Glyph's fallback within glyphs_. Header, glyphs and atlas
    // must fill the resource to the byte.
    if (std::memcmp(h.magic, kRasterFontMagic, sizeof h.magic) != 0 || h.version != kRasterFontVersion ||
        h.charCount == 0 || h.faceName[kRasterFaceSize - 1] != '\0' || h.ascent > h.height ||
        h.defaultChar < h.firstChar || h.defaultChar >= h.firstChar + h.charCount ||
        size != sizeof h + glyphBytes + atlasBytes) {
        return false;
    }
    font->glyphs = data + sizeof h;
    font->atlas = data + sizeof h + glyphBytes;
    for (int i = 0; i < h.charCount; ++i) {
        RasterGlyph g;
        std::memcpy(&g, font->glyphs + i * sizeof g, sizeof g);
        // Keeps the texture coordinates that Lay computes within the atlas.
        if (g.x + g.width > h.atlasWidth || g.y + g.height > h.atlasHeight) {
            return false;
        }
    }
    return true;
}

// Callback of EnumResourceNamesA; fonts carries the address of D3DXCreateFontA's vector. Returning
// TRUE keeps the enumeration going, so an unreadable font is passed over.
BOOL CollectFont(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR fonts) {
    HRSRC found = FindResourceA(module, name, type);
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
    RasterFont font;
    if (data && Readable(data, SizeofResource(module, found), &font)) {
        reinterpret_cast<std::vector<RasterFont>*>(fonts)->push_back(font);
    }
    return TRUE;
}

// How far a font is from what was asked for, the face first, then the weight,
// then the height; smaller is nearer.
struct Distance {
    bool otherFace;
    int weight;
    bool tooTall;
    int height;

    // Compares the members in the order they are declared, so reordering them changes which font
    // is chosen; false sorts before true.
    auto operator<=>(const Distance&) const = default;
};

Distance Measure(const RasterFontHeader& h, int height, UINT weight, LPCSTR faceName) {
    const int wanted = weight == FW_DONTCARE ? FW_NORMAL : static_cast<int>(weight);
    const int size = height < 0 ? h.emHeight : h.height;
    const int asked = std::abs(height);
    // The largest size that does not exceed the one asked for, else the smallest.
    const bool tooTall = size > asked;
    // With 20 asked and sizes 12, 16 and 24 of one face and weight, 16 wins by a gap of 4 and 24
    // is too tall. With 10 asked all are too tall and 12 wins.
    return {strcasecmp(h.faceName, faceName) != 0, std::abs(h.weight - wanted), tooTall,
            tooTall ? size : asked - size};
}

class Font final : public ID3DXFont {
public:
    Font(Device* device, const RasterFont& font, IDirect3DTexture9* atlas)
        : device_(device),
          header_(font.header),
          glyphs_(font.header.charCount),
          atlas_(atlas),
          ownSprite_(device) {
        std::memcpy(glyphs_.data(), font.glyphs, glyphs_.size() * sizeof(RasterGlyph));
    }

    int DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, int Count, RECT* pRect, DWORD Format,
                  D3DCOLOR Color) override;
    unsigned long Release() override;

private:
    // The parameter is unsigned so bytes above 127 do not turn negative. With firstChar 32 and
    // charCount 95, 'A' (65) has index 33, and 200 takes the defaultChar's glyph.
    const RasterGlyph& Glyph(unsigned char c) const {
        const int index = c >= header_.firstChar && c < header_.firstChar + header_.charCount
                              ? c - header_.firstChar
                              : header_.defaultChar - header_.firstChar;
        return glyphs_[index];
    }

    // Adds up advances, the same steps Lay moves the pen by, so the alignment matches what is
    // drawn.
    int Width(const char* text, int length) const {
        int width = 0;
        for (int i = 0; i < length; ++i)
            width += Glyph(static_cast<unsigned char>(text[i])).advance;
        return width;
    }

    // The glyphs with ink, from the pen's start on the baseline, as quads of
    // the sprite; cut to clip, unless it is null.
    void Lay(Sprite* sprite, const char* text, int length, int penX, int baseline, D3DCOLOR color,
             const RECT* clip);

    // Not owned; Release still calls it, so the device has to outlive the font.
    Device* device_;
    RasterFontHeader header_;
    std::vector<RasterGlyph> glyphs_;
    IDirect3DTexture9* atlas_;
    Sprite ownSprite_;  // for text drawn without a sprite of the caller's
};

int Font::DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, int Count, RECT* pRect, DWORD Format,
                    D3DCOLOR Color) {
    auto* sprite = pSprite ? static_cast<Sprite*>(pSprite) : &ownSprite_;
    if (!pString || !pRect || Count < -1 || (pSprite && !sprite->Begun())) {
        D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A Count of 0 or more is taken as it stands, without a stop at a NUL, so pString has to hold
    // that many characters.
    const int length = Count == -1 ? static_cast<int>(std::strlen(pString)) : Count;
    if ((Format & ~kFormats) || std::find_if(pString, pString + length, [](char c) {
                                    return c == '\n' || c == '\r';
                                }) != pString + length) {
        D3D9Fail(D3DERR_INVALIDCALL, ERROR_NOT_SUPPORTED);
        return 0;
    }
    const RECT& r = *pRect;
    const int width = Width(pString, length);
    int x = r.left;
    if (Format & DT_RIGHT) {
        x = r.right - width;
    } else if (Format & DT_CENTER) {
        // Width 40 between 10 and 110 starts at 10 + 60 / 2 = 40. Text wider than the rectangle
        // sticks out on both sides. DT_RIGHT wins when both bits are set.
        x = r.left + (r.right - r.left - width) / 2;
    }
    const int top = Format & DT_VCENTER ? r.top + (r.bottom - r.top - header_.height) / 2 : r.top;
    // Without a caller's sprite the font's own is opened and ended around this one line, so the
    // text is drawn before the return.
    if (!pSprite) {
        ownSprite_.Begin(D3DXSPRITE_ALPHABLEND);
    }
    Lay(sprite, pString, length, x, top + header_.ascent, Color, Format & DT_NOCLIP ? nullptr : pRect);
    if (!pSprite && FAILED(ownSprite_.End())) {
        return 0;
    }
    // Measured from the rectangle's top: a height of 20 centred in 50 pixels starts at 15 and
    // gives 35.
    return top - r.top + header_.height;
}

void Font::Lay(Sprite* sprite, const char* text, int length, int penX, int baseline, D3DCOLOR color,
               const RECT* clip) {
    // A texel a pixel: cutting the quad cuts its texture coordinates alike.
    const float u = 1.0f / header_.atlasWidth;
    const float v = 1.0f / header_.atlasHeight;
    for (int i = 0; i < length; ++i) {
        const RasterGlyph& g = Glyph(static_cast<unsigned char>(text[i]));
        // y grows downwards, so a glyph whose top is 12 above a baseline of 30 starts at 18.
        int x0 = penX + g.left, y0 = baseline - g.top;
        int x1 = x0 + g.width, y1 = y0 + g.height;
        int tx = g.x, ty = g.y;
        // Moves on before the skip below, since glyphs without ink or outside the clip still take
        // up room.
        penX += g.advance;
        if (clip) {
            // The texel start moves before x0 and y0 do, as it needs their uncut values: clip left
            // 10, x0 7 and tx 40 give tx 43.
            tx += std::max(0, static_cast<int>(clip->left) - x0);
            ty += std::max(0, static_cast<int>(clip->top) - y0);
            x0 = std::max(x0, static_cast<int>(clip->left));
            y0 = std::max(y0, static_cast<int>(clip->top));
            x1 = std::min(x1, static_cast<int>(clip->right));
            y1 = std::min(y1, static_cast<int>(clip->bottom));
        }
        // Tested before Next so no quad is taken for a space or a glyph cut away completely.
        if (x1 <= x0 || y1 <= y0) {
            continue;
        }
        const float left = static_cast<float>(x0), right = static_cast<float>(x1);
        const float up = static_cast<float>(y0), down = static_cast<float>(y1);
        const float u0 = tx * u, v0 = ty * v, u1 = (tx + x1 - x0) * u, v1 = (ty + y1 - y0) * v;
        ScreenVertex* q = sprite->Next(atlas_);
        q[0] = {left, up, u0, v0, color};
        q[1] = {right, up, u1, v0, color};
        q[2] = {left, down, u0, v1, color};
        q[3] = {left, down, u0, v1, color};
        q[4] = {right, up, u1, v0, color};
        q[5] = {right, down, u1, v1, color};
    }
}

unsigned long Font::Release() {
    // The atlas belongs to the font. A caller's sprite holding this font's text has to reach its
    // End first, as its quads name the atlas.
    device_->ReleaseCoverageTexture(atlas_);
    delete this;
    return 0;
}

}  // namespace

HRESULT D3DXCreateFontA(IDirect3DDevice9* pDevice, int Height, UINT, UINT Weight, UINT, BOOL, DWORD, DWORD,
                        DWORD, DWORD, LPCSTR pFaceName, ID3DXFont** ppFont) {
    if (!pDevice || !pFaceName || !ppFont) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    std::vector<RasterFont> fonts;
    EnumResourceNamesA(nullptr, RT_FONT, CollectFont, reinterpret_cast<LONG_PTR>(&fonts));
    if (fonts.empty()) {
        return D3D9FailWithLog(D3DXERR_INVALIDDATA, ERROR_RESOURCE_TYPE_NOT_FOUND,
                               "no raster font among the executable's resources");
    }
    // fonts is not empty here, so the result can be dereferenced. On a tie the first font
    // enumerated wins.
    const RasterFont& chosen =
        *std::min_element(fonts.begin(), fonts.end(), [&](const auto& a, const auto& b) {
            return Measure(a.header, Height, Weight, pFaceName) <
                   Measure(b.header, Height, Weight, pFaceName);
        });
    auto* device = static_cast<Device*>(pDevice);
    // Returns at once when an earlier font has set the quads up. Coming before the atlas, a
    // failure here leaves no texture to free.
    HRESULT hr = device->PrepareScreenQuads();
    IDirect3DTexture9* atlas = nullptr;
    if (SUCCEEDED(hr)) {
        hr = device->CreateCoverageTexture(chosen.header.atlasWidth, chosen.header.atlasHeight, chosen.atlas,
                                           &atlas);
    }
    if (FAILED(hr)) {
        return hr;
    }
    *ppFont = new Font(device, chosen, atlas);
    return D3D_OK;
}
