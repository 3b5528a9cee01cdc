// The layer's raster fonts: RT_FONT resources of the executable, each one face
// at one size, baked at build time by tools/bake_font from a TrueType file.
// D3DXCreateFontA chooses among them; the program reads no font file.
//
// Layout, little-endian: a RasterFontHeader, then charCount RasterGlyphs for
// the characters firstChar onwards, then the atlas, atlasWidth x atlasHeight
// bytes of coverage (0 none, 255 full), top row first.
#pragma once

#include <cstdint>

inline constexpr char kRasterFontMagic[4] = {'R', 'F', 'N', 'T'};
inline constexpr uint16_t kRasterFontVersion = 1;
inline constexpr int kRasterFaceSize = 32;  // LF_FACESIZE, the terminating NUL included

struct RasterFontHeader {
    char magic[4];
    uint16_t version;
    uint16_t weight;                 // 400 regular, 700 bold
    char faceName[kRasterFaceSize];  // the family name, NUL-padded
    uint16_t height;                 // cell height in pixels: ascent + descent, as baked
    uint16_t emHeight;               // pixels per em
    uint16_t ascent;                 // from the top of the cell to the baseline
    uint16_t descent;                // from the baseline to the bottom of the cell
    uint16_t atlasWidth;
    uint16_t atlasHeight;
    uint16_t firstChar;
    uint16_t charCount;
    uint16_t defaultChar;  // drawn for characters the font does not have
    uint16_t reserved;
};

struct RasterGlyph {
    uint16_t x, y;           // the glyph's box in the atlas
    uint16_t width, height;  // 0 for a glyph with no ink, such as the space
    int16_t left;            // from the pen position to the box's left edge
    int16_t top;             // from the baseline up to the box's top edge
    uint16_t advance;        // how far the pen moves on
    uint16_t reserved;
};

static_assert(sizeof(RasterFontHeader) == 60);
static_assert(sizeof(RasterGlyph) == 16);
