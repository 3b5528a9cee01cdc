// Bakes one TrueType face at one cell height into a raster font
// (platform/raster_font.h): the printable ASCII characters rendered with
// FreeType, packed in rows into an 8-bit coverage atlas. The same font file and
// FreeType give the same bytes, so the build can embed the result and a test
// can bake it again to compare.
//
// Usage: bake_font FONT.ttf CELL_HEIGHT OUTPUT

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/raster_font.h"

namespace {

static_assert(std::endian::native == std::endian::little, "the font is written as it lies in memory");

constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
constexpr int kDefaultChar = '?';
constexpr int kAtlasWidth = 512;
constexpr int kGap = 1;  // between glyphs, so that no glyph's edge samples its neighbour
constexpr int kMostCellHeight = 128;
constexpr int kMostAtlasHeight = 2048;  // the smallest texture size OpenGL ES 3 promises

struct Rendered {
    RasterGlyph glyph{};
    std::vector<unsigned char> coverage;  // width x height, top row first
};

class FreeType {
public:
    ~FreeType() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

bool Fail(const std::string& message) {
    std::fprintf(stderr, "bake_font: %s\n", message.c_str());
    return false;
}

bool Render(FT_Face face, int c, Rendered* out) {
    if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
        return Fail("cannot render character " + std::to_string(c));
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) return Fail("not a grey bitmap");
    out->glyph.width = static_cast<uint16_t>(bitmap.width);
    out->glyph.height = static_cast<uint16_t>(bitmap.rows);
    out->glyph.left = static_cast<int16_t>(slot->bitmap_left);
    out->glyph.top = static_cast<int16_t>(slot->bitmap_top);
    out->glyph.advance = static_cast<uint16_t>((slot->advance.x + 32) >> 6);
    out->coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
    for (unsigned y = 0; y < bitmap.rows; ++y)
        std::memcpy(&out->coverage[y * bitmap.width], bitmap.buffer + static_cast<long>(y) * bitmap.pitch,
                    bitmap.width);
    return true;
}

// Rows from the top, left to right, in character order.
int Pack(std::vector<Rendered>& glyphs) {
    int x = 0, y = 0, rowHeight = 0;
    for (Rendered& r : glyphs) {
        if (x + r.glyph.width > kAtlasWidth) {
            x = 0;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        r.glyph.x = static_cast<uint16_t>(x);
        r.glyph.y = static_cast<uint16_t>(y);
        x += r.glyph.width + kGap;
        rowHeight = std::max(rowHeight, static_cast<int>(r.glyph.height));
    }
    return y + rowHeight;
}

bool Bake(const char* fontPath, int cellHeight, const char* outputPath) {
    FreeType ft;
    if (FT_Init_FreeType(&ft.library) != 0) return Fail("cannot start FreeType");
    if (FT_New_Face(ft.library, fontPath, 0, &ft.face) != 0)
        return Fail(std::string("cannot read ") + fontPath);
    // The cell, ascender to descender, is what a positive height asks for of
    // a Windows font.
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, cellHeight * 64, 0, 0};
    if (FT_Request_Size(ft.face, &request) != 0) return Fail("cannot scale to " + std::to_string(cellHeight));

    std::vector<Rendered> glyphs(kLastChar - kFirstChar + 1);
    for (int c = kFirstChar; c <= kLastChar; ++c)
        if (!Render(ft.face, c, &glyphs[c - kFirstChar])) return false;
    const int atlasHeight = Pack(glyphs);
    if (atlasHeight > kMostAtlasHeight) return Fail("the glyphs do not fit the atlas");

    RasterFontHeader header{};
    std::memcpy(header.magic, kRasterFontMagic, sizeof header.magic);
    header.version = kRasterFontVersion;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft.face, FT_SFNT_OS2));
    header.weight = os2 ? os2->usWeightClass : (ft.face->style_flags & FT_STYLE_FLAG_BOLD ? 700 : 400);
    std::strncpy(header.faceName, ft.face->family_name, kRasterFaceSize - 1);
    // The cell is the height asked for, split at the face's own baseline; the
    // hinted metrics round each part up and would make it a pixel taller.
    const FT_Size_Metrics& metrics = ft.face->size->metrics;
    const FT_Pos ascender = FT_MulFix(ft.face->ascender, metrics.y_scale);
    header.height = static_cast<uint16_t>(cellHeight);
    header.ascent = static_cast<uint16_t>((ascender + 32) >> 6);
    header.descent = static_cast<uint16_t>(cellHeight - header.ascent);
    header.emHeight = metrics.y_ppem;
    header.atlasWidth = kAtlasWidth;
    header.atlasHeight = static_cast<uint16_t>(atlasHeight);
    header.firstChar = kFirstChar;
    header.charCount = static_cast<uint16_t>(glyphs.size());
    header.defaultChar = kDefaultChar;

    std::vector<unsigned char> atlas(static_cast<size_t>(kAtlasWidth) * atlasHeight, 0);
    for (const Rendered& r : glyphs)
        for (int y = 0; y < r.glyph.height; ++y)
            std::memcpy(&atlas[static_cast<size_t>(r.glyph.y + y) * kAtlasWidth + r.glyph.x],
                        &r.coverage[static_cast<size_t>(y) * r.glyph.width], r.glyph.width);

    std::ofstream out(outputPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    for (const Rendered& r : glyphs)
        out.write(reinterpret_cast<const char*>(&r.glyph), sizeof r.glyph);
    out.write(reinterpret_cast<const char*>(atlas.data()), static_cast<std::streamsize>(atlas.size()));
    return out.good() || Fail(std::string("cannot write ") + outputPath);
}

}  // namespace

int main(int argc, char** argv) {
    const int cellHeight = argc == 4 ? std::atoi(argv[2]) : 0;
    if (cellHeight < 4 || cellHeight > kMostCellHeight) {
        std::fprintf(stderr, "usage: %s FONT.ttf CELL_HEIGHT OUTPUT (a height of 4 to %d pixels)\n", argv[0],
                     kMostCellHeight);
        return 2;
    }
    return Bake(argv[1], cellHeight, argv[3]) ? 0 : 1;
}
