// D3DX's font over the raster fonts baked into the executable: the font mapper
// picks one, and DrawTextA lays out a line of its glyphs as screen quads that
// the device draws from the font's atlas.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/d3d9_internal.h"
#include "platform/d3dx9.h"
#include "platform/raster_font.h"

namespace {

constexpr DWORD kFormats = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_NOCLIP;
constexpr int kVerticesPerQuad = 6;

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
        if (g.x + g.width > h.atlasWidth || g.y + g.height > h.atlasHeight) {
            return false;
        }
    }
    return true;
}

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

    auto operator<=>(const Distance&) const = default;
};

Distance Measure(const RasterFontHeader& h, int height, UINT weight, LPCSTR faceName) {
    const int wanted = weight == FW_DONTCARE ? FW_NORMAL : static_cast<int>(weight);
    const int size = height < 0 ? h.emHeight : h.height;
    const int asked = std::abs(height);
    // The largest size that does not exceed the one asked for, else the smallest.
    const bool tooTall = size > asked;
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
          vertices_(Device::kScreenQuadsPerDraw * kVerticesPerQuad) {
        std::memcpy(glyphs_.data(), font.glyphs, glyphs_.size() * sizeof(RasterGlyph));
    }

    int DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, int Count, RECT* pRect, DWORD Format,
                  D3DCOLOR Color) override;
    unsigned long Release() override;

private:
    const RasterGlyph& Glyph(unsigned char c) const {
        const int index = c >= header_.firstChar && c < header_.firstChar + header_.charCount
                              ? c - header_.firstChar
                              : header_.defaultChar - header_.firstChar;
        return glyphs_[index];
    }

    int Width(const char* text, int length) const {
        int width = 0;
        for (int i = 0; i < length; ++i)
            width += Glyph(static_cast<unsigned char>(text[i])).advance;
        return width;
    }

    // The glyphs with ink from the pen's start on the baseline, as screen
    // quads, handed to the device as many at a time as it takes.
    bool Draw(const char* text, int length, int penX, int baseline, D3DCOLOR color, const RECT* clip);

    Device* device_;
    RasterFontHeader header_;
    std::vector<RasterGlyph> glyphs_;
    IDirect3DTexture9* atlas_;
    std::vector<ScreenVertex> vertices_;  // made once, filled by every draw
};

int Font::DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, int Count, RECT* pRect, DWORD Format,
                    D3DCOLOR Color) {
    if (pSprite || !pString || !pRect || Count < -1) {
        D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
        return 0;
    }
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
        x = r.left + (r.right - r.left - width) / 2;
    }
    const int top = Format & DT_VCENTER ? r.top + (r.bottom - r.top - header_.height) / 2 : r.top;
    const bool clipped = !(Format & DT_NOCLIP);
    const bool nothingShows = clipped && (r.right <= r.left || r.bottom <= r.top);
    if (!nothingShows && !Draw(pString, length, x, top + header_.ascent, Color, clipped ? pRect : nullptr)) {
        return 0;
    }
    return top - r.top + header_.height;
}

bool Font::Draw(const char* text, int length, int penX, int baseline, D3DCOLOR color, const RECT* clip) {
    const float u = 1.0f / header_.atlasWidth;
    const float v = 1.0f / header_.atlasHeight;
    int quads = 0;
    for (int i = 0; i <= length; ++i) {
        const bool last = i == length;
        if (quads == Device::kScreenQuadsPerDraw || (last && quads > 0)) {
            if (FAILED(device_->DrawScreenQuads(atlas_, vertices_.data(), quads, color, clip))) {
                return false;
            }
            quads = 0;
        }
        if (last) {
            break;
        }
        const RasterGlyph& g = Glyph(static_cast<unsigned char>(text[i]));
        if (g.width > 0 && g.height > 0) {
            const float x0 = static_cast<float>(penX + g.left), y0 = static_cast<float>(baseline - g.top);
            const float x1 = x0 + g.width, y1 = y0 + g.height;
            const float u0 = g.x * u, v0 = g.y * v, u1 = (g.x + g.width) * u, v1 = (g.y + g.height) * v;
            ScreenVertex* q = &vertices_[static_cast<size_t>(quads) * kVerticesPerQuad];
            q[0] = {x0, y0, u0, v0};
            q[1] = {x1, y0, u1, v0};
            q[2] = {x0, y1, u0, v1};
            q[3] = {x0, y1, u0, v1};
            q[4] = {x1, y0, u1, v0};
            q[5] = {x1, y1, u1, v1};
            ++quads;
        }
        penX += g.advance;
    }
    return true;
}

unsigned long Font::Release() {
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
    const RasterFont& chosen =
        *std::min_element(fonts.begin(), fonts.end(), [&](const auto& a, const auto& b) {
            return Measure(a.header, Height, Weight, pFaceName) <
                   Measure(b.header, Height, Weight, pFaceName);
        });
    auto* device = static_cast<Device*>(pDevice);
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
