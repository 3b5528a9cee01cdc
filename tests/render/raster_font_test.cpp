// The raster fonts of the executable (RT_FONT): what tools/bake_font made of
// DejaVu Sans Bold at build time, and that baking again gives the same bytes.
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

TEST(RasterFonts, TheExecutableHoldsDejaVuSansBoldAtTheHudsSizes) {
    const std::vector<Embedded> fonts = EmbeddedFonts();
    ASSERT_EQ(fonts.size(), 2u);
    const int heights[] = {36, 48};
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
