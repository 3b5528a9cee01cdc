// The raster fonts of the executable (RT_FONT): what tools/bake_font made of
// DejaVu Sans Bold at build time, that baking again gives the same bytes, and
// that each glyph is its character as FreeType draws it.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/raster_font.h"
#include "platform/resources.h"

namespace {

struct Embedded {
    std::vector<unsigned char> bytes;
    RasterFontHeader header;
};

BOOL Collect(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR fonts) {
    HRSRC found = FindResourceA(module, name, type);
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
    Embedded font{{data, data + SizeofResource(module, found)}, {}};
    std::memcpy(&font.header, data, std::min(font.bytes.size(), sizeof font.header));
    reinterpret_cast<std::vector<Embedded>*>(fonts)->push_back(font);
    return TRUE;
}

std::vector<Embedded> EmbeddedFonts() {
    std::vector<Embedded> fonts;
    EXPECT_TRUE(EnumResourceNamesA(nullptr, RT_FONT, Collect, reinterpret_cast<LONG_PTR>(&fonts)));
    return fonts;
}

RasterGlyph GlyphOf(const Embedded& font, char c) {
    RasterGlyph glyph;
    std::memcpy(&glyph, &font.bytes[sizeof(RasterFontHeader) + (c - font.header.firstChar) * sizeof glyph],
                sizeof glyph);
    return glyph;
}

// A glyph's inked pixels (coverage of half or more), placed from the pen
// position on the baseline: left to the right, top up.
struct Ink {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<bool> on;  // width x height, top row first

    bool At(int x, int y) const {  // x from the pen, y down from the baseline
        const int col = x - left, row = y + top;
        return col >= 0 && row >= 0 && col < width && row < height && on[row * width + col];
    }
};

Ink InkOf(int left, int top, int width, int height, const unsigned char* coverage, int pitch) {
    Ink ink{left, top, width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ink.on.push_back(coverage[y * pitch + x] >= 128);
    return ink;
}

Ink BakedInk(const Embedded& font, char c) {
    const RasterGlyph g = GlyphOf(font, c);
    const unsigned char* atlas =
        &font.bytes[sizeof font.header + font.header.charCount * sizeof(RasterGlyph)];
    return InkOf(g.left, g.top, g.width, g.height, atlas + g.y * font.header.atlasWidth + g.x,
                 font.header.atlasWidth);
}

// Shared ink over all ink, at the best of the placements a pixel apart: the
// size FreeType is asked for here may round an edge otherwise than the baker's.
double Likeness(const Ink& a, const Ink& b) {
    // Where either lies, a pixel more on each side for the shifts.
    const int left = std::min(a.left, b.left) - 1, right = std::max(a.left + a.width, b.left + b.width) + 1;
    const int top = -std::max(a.top, b.top) - 1, bottom = std::max(a.height - a.top, b.height - b.top) + 1;
    double best = 0.0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int both = 0, either = 0;
            for (int y = top; y <= bottom; ++y) {
                for (int x = left; x <= right; ++x) {
                    const bool inA = a.At(x, y), inB = b.At(x - dx, y - dy);
                    both += inA && inB;
                    either += inA || inB;
                }
            }
            if (either > 0) best = std::max(best, static_cast<double>(both) / either);
        }
    }
    return best;
}

TEST(RasterFonts, TheExecutableHoldsDejaVuSansBoldAtTheHudsSizes) {
    const std::vector<Embedded> fonts = EmbeddedFonts();
    // The HUD's 36 and 48 and the ladder its scale picks from (resources/CMakeLists.txt).
    const int heights[] = {36, 48, 15, 20, 28, 64};
    ASSERT_EQ(fonts.size(), std::size(heights));
    for (size_t i = 0; i < fonts.size(); ++i) {
        const RasterFontHeader& h = fonts[i].header;
        SCOPED_TRACE(h.height);
        EXPECT_EQ(std::memcmp(h.magic, kRasterFontMagic, 4), 0);
        EXPECT_STREQ(h.faceName, "DejaVu Sans");
        EXPECT_EQ(h.weight, 700);
        EXPECT_EQ(h.height, heights[i]);
        EXPECT_EQ(h.ascent + h.descent, h.height);
        EXPECT_EQ(h.firstChar, ' ');
        EXPECT_EQ(h.charCount, '~' - ' ' + 1);
        ASSERT_EQ(fonts[i].bytes.size(),
                  sizeof h + h.charCount * sizeof(RasterGlyph) + size_t{h.atlasWidth} * h.atlasHeight);
        // Every character the HUD writes has ink within the cell, and the
        // space has none but moves the pen on.
        for (char c : std::string("0123456789x:PlayerwinsDF2newgmPusd")) {
            const RasterGlyph g = GlyphOf(fonts[i], c);
            EXPECT_GT(g.width, 0) << c;
            EXPECT_LE(g.top, h.ascent) << c;
            EXPECT_LE(g.height - g.top, h.descent) << c;
            EXPECT_LE(g.x + g.width, h.atlasWidth) << c;
            EXPECT_LE(g.y + g.height, h.atlasHeight) << c;
        }
        EXPECT_EQ(GlyphOf(fonts[i], ' ').width, 0);
        EXPECT_GT(GlyphOf(fonts[i], ' ').advance, 0);
    }
}

TEST(RasterFonts, EnumerationEndsWhenTheCallbackSaysSoOrFindsNone) {
    const struct {
        LPCSTR type;
        ENUMRESNAMEPROCA callback;
        DWORD error;
        int calls;
    } cases[] = {
        {RT_FONT,
         [](HMODULE, LPCSTR, LPSTR, LONG_PTR calls) -> BOOL { return ++*reinterpret_cast<int*>(calls) < 1; },
         ERROR_RESOURCE_ENUM_USER_STOP, 1},
        {MAKEINTRESOURCEA(10), [](HMODULE, LPCSTR, LPSTR, LONG_PTR) -> BOOL { return TRUE; },
         ERROR_RESOURCE_TYPE_NOT_FOUND, 0},  // RT_RCDATA: none embedded
    };
    for (const auto& c : cases) {
        int calls = 0;
        SetLastError(0);
        EXPECT_FALSE(EnumResourceNamesA(nullptr, c.type, c.callback, reinterpret_cast<LONG_PTR>(&calls)));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(calls, c.calls);
    }
}

// The tests read the screen by the shapes of these same glyphs, so a glyph
// baked under another character would still read as that character: here
// FreeType itself draws every character of DejaVu Sans Bold at each font's
// size, and each baked glyph must be most like its own character's drawing.
TEST(RasterFonts, EachGlyphIsItsCharacterAsFreeTypeDrawsIt) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, ROLVO_FONT_FILE, 0, &face), 0);
    for (const Embedded& font : EmbeddedFonts()) {
        SCOPED_TRACE(font.header.height);
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, font.header.emHeight), 0);
        std::vector<Ink> drawn;
        for (int c = font.header.firstChar; c < font.header.firstChar + font.header.charCount; ++c) {
            ASSERT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER), 0);
            const FT_Bitmap& b = face->glyph->bitmap;
            drawn.push_back(InkOf(face->glyph->bitmap_left, face->glyph->bitmap_top,
                                  static_cast<int>(b.width), static_cast<int>(b.rows), b.buffer, b.pitch));
        }
        for (int c = font.header.firstChar; c < font.header.firstChar + font.header.charCount; ++c) {
            const Ink baked = BakedInk(font, static_cast<char>(c));
            if (baked.width == 0) continue;
            int likest = 0;
            double likeness[2] = {0.0, 0.0};  // of its own character, of the likest other
            for (int d = font.header.firstChar; d < font.header.firstChar + font.header.charCount; ++d) {
                const double l = Likeness(baked, drawn[d - font.header.firstChar]);
                if (d == c) {
                    likeness[0] = l;
                } else if (l > likeness[1]) {
                    likeness[1] = l;
                    likest = d;
                }
            }
            EXPECT_GE(likeness[0], 0.97) << "'" << static_cast<char>(c) << "'";
            EXPECT_GT(likeness[0], likeness[1]) << "'" << static_cast<char>(c) << "' is drawn more like '"
                                                << static_cast<char>(likest) << "'";
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(RasterFonts, BakingAgainGivesTheEmbeddedBytes) {
    for (const Embedded& font : EmbeddedFonts()) {
        SCOPED_TRACE(font.header.height);
        const std::filesystem::path baked =
            std::filesystem::temp_directory_path() / ("rolvo-font-" + std::to_string(getpid()) + ".fnt");
        const std::string command = std::string("\"") + ROLVO_BAKE_FONT + "\" \"" + ROLVO_FONT_FILE + "\" " +
                                    std::to_string(font.header.height) + " \"" + baked.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream file(baked, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
        std::filesystem::remove(baked);
        EXPECT_TRUE(bytes == font.bytes)
            << "bake_font made " << bytes.size() << " bytes that differ from the " << font.bytes.size()
            << " in the executable";
    }
}

}  // namespace
