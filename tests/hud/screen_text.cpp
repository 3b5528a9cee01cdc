#include "tests/hud/screen_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/raster_font.h"
#include "platform/resources.h"

namespace {

// A pixel counts as ink this close to the ink's colour, in every channel.
constexpr int kInkTolerance = 40;
// The glyph's texels that come out that close over any background, black
// included. A texel of less coverage is blended with what lies behind it, and
// whether it reads as ink depends on that: it counts neither way.
constexpr int kInkCoverage = 216;
constexpr int kSmallestPiece = 4;  // pixels; less is noise
constexpr double kLeastLikeness = 0.6;

struct Shape {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<bool> ink;   // width x height, rows top first
    std::vector<bool> edge;  // a glyph's partly covered texels; empty for a piece of the picture
    RECT inkBox{};           // a glyph's fully covered texels, inside its edge

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // False outside the box, so callers may ask about neighbours and shifted positions without
    // checking bounds.
    bool At(int x, int y) const { return Inside(x, y) && ink[y * width + x]; }
    bool EdgeAt(int x, int y) const { return Inside(x, y) && !edge.empty() && edge[y * width + x]; }
};

struct Letter {
    char c;
    Shape shape;  // cut to its ink
    int spaceWidth;
    const void* font;  // the raster font's resource: a line is in one font
};

// Cut to the box of its ink and its edge.
Shape Trimmed(const Shape& s) {
    int left = s.width, top = s.height, right = -1, bottom = -1;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (!s.At(x, y) && !s.EdgeAt(x, y)) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    Shape cut;
    if (right < 0) return cut;
    cut = {s.left + left, s.top + top, right - left + 1, bottom - top + 1, {}, {}, {}};
    cut.inkBox = {right - left + 1, bottom - top + 1, -1, -1};
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            cut.ink.push_back(s.At(x, y));
            if (!s.edge.empty()) cut.edge.push_back(s.EdgeAt(x, y));
            if (!s.At(x, y)) continue;
            cut.inkBox = {std::min(cut.inkBox.left, x - left), std::min(cut.inkBox.top, y - top),
                          std::max(cut.inkBox.right, x - left + 1), std::max(cut.inkBox.bottom, y - top + 1)};
        }
    }
    return cut;
}

BOOL CollectGlyphs(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR letters) {
    HRSRC found = FindResourceA(module, name, type);
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
    RasterFontHeader h;
    std::memcpy(&h, data, sizeof h);
    const unsigned char* atlas = data + sizeof h + h.charCount * sizeof(RasterGlyph);
    const int space = h.firstChar <= ' ' && ' ' < h.firstChar + h.charCount ? ' ' - h.firstChar : 0;
    RasterGlyph spaceGlyph;
    std::memcpy(&spaceGlyph, data + sizeof h + space * sizeof spaceGlyph, sizeof spaceGlyph);
    for (int i = 0; i < h.charCount; ++i) {
        RasterGlyph g;
        std::memcpy(&g, data + sizeof h + i * sizeof g, sizeof g);
        Shape shape{0, 0, g.width, g.height, {}, {}};
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                const unsigned char coverage = atlas[(g.y + y) * h.atlasWidth + g.x + x];
                shape.ink.push_back(coverage >= kInkCoverage);
                shape.edge.push_back(coverage > 0 && coverage < kInkCoverage);
            }
        }
        shape = Trimmed(shape);
        if (std::find(shape.ink.begin(), shape.ink.end(), true) != shape.ink.end())
            reinterpret_cast<std::vector<Letter>*>(letters)->push_back(
                {static_cast<char>(h.firstChar + i), shape, spaceGlyph.advance, data});
    }
    return TRUE;
}

const std::vector<Letter>& Glyphs() {
    static const std::vector<Letter> letters = [] {
        std::vector<Letter> all;
        EnumResourceNamesA(nullptr, RT_FONT, CollectGlyphs, reinterpret_cast<LONG_PTR>(&all));
        return all;
    }();
    return letters;
}

// A piece of the picture is as large as the glyph's ink at least and as its
// edge at most (its soft edge reads as ink over some backgrounds), give or
// take two pixels.
bool SizeFits(int piece, int inkFrom, int inkTo, int glyph) {
    return piece >= inkTo - inkFrom - 2 && piece <= glyph + 2;
}

// Shared ink over all ink, at the best of the placements a pixel apart from
// the glyph's ink or its edge; the glyph b's edge counts neither way.
double Likeness(const Shape& a, const Shape& b) {
    const RECT& ink = b.inkBox;
    if (!SizeFits(a.width, ink.left, ink.right, b.width) || !SizeFits(a.height, ink.top, ink.bottom, b.height))
        return 0.0;
    double best = 0.0;
    for (int dy = -ink.top - 1; dy <= 1; ++dy) {
        for (int dx = -ink.left - 1; dx <= 1; ++dx) {
            int both = 0, either = 0;
            for (int y = std::min(0, dy); y < std::max(a.height, b.height + dy); ++y) {
                for (int x = std::min(0, dx); x < std::max(a.width, b.width + dx); ++x) {
                    if (b.EdgeAt(x - dx, y - dy)) continue;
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

// The likest letter, of the font if one is given; null if none is like enough.
const Letter* Tell(const Shape& shape, const void* font = nullptr) {
    const Letter* best = nullptr;
    double bestLikeness = kLeastLikeness;
    for (const Letter& letter : Glyphs()) {
        if (font && letter.font != font) continue;
        const double likeness = Likeness(shape, letter.shape);
        if (likeness > bestLikeness) {
            bestLikeness = likeness;
            best = &letter;
        }
    }
    return best;
}

// The connected pieces of ink, eight neighbours apart at most.
std::vector<Shape> Pieces(const Shape& region) {
    std::vector<bool> seen(region.ink.size(), false);
    std::vector<Shape> pieces;
    for (int start = 0; start < static_cast<int>(region.ink.size()); ++start) {
        if (!region.ink[start] || seen[start]) continue;
        std::vector<int> stack = {start}, cells;
        seen[start] = true;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            cells.push_back(at);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = at % region.width + dx, y = at / region.width + dy;
                    if (!region.At(x, y) || seen[y * region.width + x]) continue;
                    seen[y * region.width + x] = true;
                    stack.push_back(y * region.width + x);
                }
            }
        }
        if (static_cast<int>(cells.size()) < kSmallestPiece) continue;
        // Drawn in the box of its cells alone: a region is large, its pieces small.
        int left = region.width, top = region.height, right = 0, bottom = 0;
        for (int cell : cells) {
            left = std::min(left, cell % region.width);
            right = std::max(right, cell % region.width + 1);
            top = std::min(top, cell / region.width);
            bottom = std::max(bottom, cell / region.width + 1);
        }
        Shape piece{region.left + left, region.top + top, right - left, bottom - top,
                    std::vector<bool>(static_cast<size_t>(right - left) * (bottom - top), false), {}};
        for (int cell : cells)
            piece.ink[(cell / region.width - top) * piece.width + cell % region.width - left] = true;
        pieces.push_back(Trimmed(piece));
    }
    return pieces;
}

// Negative when the ranges are apart: 0 to 5 and 8 to 12 give 5 - 8 = -3. The ends are exclusive.
int Overlap(int a0, int a1, int b0, int b1) {
    return std::min(a1, b1) - std::max(a0, b0);
}

// Pieces of one letter stand over one another, as the dots of a colon do.
Shape Join(const Shape& a, const Shape& b) {
    const int left = std::min(a.left, b.left), top = std::min(a.top, b.top);
    Shape joined{left,
                 top,
                 std::max(a.left + a.width, b.left + b.width) - left,
                 std::max(a.top + a.height, b.top + b.height) - top,
                 {},
                 {}};
    joined.ink.assign(static_cast<size_t>(joined.width) * joined.height, false);
    for (const Shape* s : {&a, &b})
        for (int y = 0; y < s->height; ++y)
            for (int x = 0; x < s->width; ++x)
                if (s->At(x, y)) joined.ink[(s->top - top + y) * joined.width + s->left - left + x] = true;
    return joined;
}

// Pieces one over another in a line are one letter, as the dots of a colon are.
std::vector<Shape> JoinStacked(std::vector<Shape> pieces) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const Shape &a = pieces[i], &b = pieces[j];
            // An overlap of half the narrower width is enough: widths 4 and 10 sharing 2 columns
            // are joined.
            if (2 * Overlap(a.left, a.left + a.width, b.left, b.left + b.width) >=
                std::min(a.width, b.width)) {
                pieces[i] = Join(a, b);
                pieces.erase(pieces.begin() + static_cast<long>(j));
                // Start over behind i: the joined shape may be wider and now cover pieces passed
                // over before.
                j = i;
            }
        }
    }
    std::sort(pieces.begin(), pieces.end(), [](const Shape& a, const Shape& b) { return a.left < b.left; });
    return pieces;
}

// The lines: pieces whose rows overlap, top to bottom.
std::vector<std::vector<Shape>> Lines(std::vector<Shape> pieces) {
    std::sort(pieces.begin(), pieces.end(), [](const Shape& a, const Shape& b) { return a.top < b.top; });
    std::vector<std::vector<Shape>> lines;
    int bottom = -1;
    for (const Shape& piece : pieces) {
        // bottom is one past the lowest row so far. A line over rows 10 to 24 has bottom 25: a
        // comma starting at 20 stays in it, a piece starting at 25 opens the next.
        if (lines.empty() || piece.top >= bottom) lines.emplace_back();
        lines.back().push_back(piece);
        bottom = std::max(bottom, piece.top + piece.height);
    }
    return lines;
}

// At the smaller sizes an l is a bar a pixel taller than an I, which its
// soft edge can hide. In the game's words a capital I never follows a letter
// nor comes before a small one: there it is an l.
void TellLFromCapitalI(std::string& text, size_t lineStart) {
    for (size_t i = lineStart; i < text.size(); ++i) {
        if (text[i] != 'I') continue;
        const bool afterLetter = i > lineStart && std::isalpha(static_cast<unsigned char>(text[i - 1]));
        const bool beforeSmall = i + 1 < text.size() && std::islower(static_cast<unsigned char>(text[i + 1]));
        if (afterLetter || beforeSmall) text[i] = 'l';
    }
}

}  // namespace

std::string ReadScreenText(const std::vector<D3DCOLOR>& pixels, int width, int height, const RECT& region,
                           D3DCOLOR ink) {
    const int left = std::max(0, static_cast<int>(region.left)),
              top = std::max(0, static_cast<int>(region.top));
    const int right = std::min(width, static_cast<int>(region.right));
    const int bottom = std::min(height, static_cast<int>(region.bottom));
    if (right <= left || bottom <= top) return "";
    Shape area{left, top, right - left, bottom - top, {}, {}};
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const D3DCOLOR p = pixels[static_cast<size_t>(y) * width + x];
            bool close = true;
            for (int shift : {0, 8, 16})
                close = close && std::abs(static_cast<int>(p >> shift & 0xff) -
                                          static_cast<int>(ink >> shift & 0xff)) <= kInkTolerance;
            area.ink.push_back(close);
        }
    }
    std::string text;
    for (const std::vector<Shape>& line : Lines(Pieces(area))) {
        if (!text.empty()) text += '\n';
        const size_t lineStart = text.size();
        const std::vector<Shape> letters = JoinStacked(line);
        // A small letter of the large font can pass for a capital of the
        // small one ("o" and "O"): each letter is read in the font most of the
        // line's letters are likest to.
        std::map<const void*, int> fonts;
        for (const Shape& shape : letters)
            if (const Letter* letter = Tell(shape)) ++fonts[letter->font];
        const auto lineFont = std::max_element(fonts.begin(), fonts.end(),
                                               [](const auto& a, const auto& b) { return a.second < b.second; });
        int end = letters.front().left;
        for (const Shape& shape : letters) {
            const Letter* inFont = lineFont == fonts.end() ? nullptr : Tell(shape, lineFont->first);
            const Letter* letter = inFont ? inFont : Tell(shape);
            // Between words the gap is a space and the letters' own margins.
            if (letter && 4 * (shape.left - end) > 3 * letter->spaceWidth) text += ' ';
            text += letter ? letter->c : '?';
            end = shape.left + shape.width;
        }
        TellLFromCapitalI(text, lineStart);
    }
    return text;
}
