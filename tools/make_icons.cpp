// Draws the game's icon at the hicolor theme's sizes: one die of the game seen
// from above a corner, its faces cut from the dice bitmap (the one, the two
// and the three, as they meet on a real die), lit like the board from above,
// on a transparent ground. Fixed-point arithmetic only and no time stamps, so
// that every run writes the same bytes.
//
// Usage: make_icons [--flat NAME] [--maskable #RRGGBB] DICE.bmp OUTPUT_DIR SIZE...
//   writes OUTPUT_DIR/NxN/apps/rolvo.png, the hicolor theme's tree, or with
//   --flat OUTPUT_DIR/NAME-N.png, as a web page's folder holds its icons.
//   --maskable: on an opaque ground of that colour, the die small enough for
//   the round or squircle mask a phone's launcher cuts the icon to.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// 16.16 fixed point: kOne is 1.0.
constexpr int64_t kOne = 65536;
constexpr int64_t kHalfRootThree = 56756;  // cos 30°

// Sub-samples per pixel and axis: enough to average a whole face into a few pixels.
constexpr int kSamples = 8;

struct Rgb {
    int r, g, b;
};

// The dice bitmap: 256 x 256, 24-bit, bottom-up, as resources/dice.bmp.
class DiceBitmap {
public:
    static constexpr int kSize = 256;

    bool Read(const char* path) {
        std::ifstream file(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return bytes_.size() >= kPixels + kPixelCount * 3 && bytes_[0] == 'B' && bytes_[1] == 'M' &&
               Le32(18) == kSize && Le32(22) == kSize && (bytes_[28] | bytes_[29] << 8) == 24 &&
               Le32(30) == 0;
    }

    // The colour at (x, y), counted from the top left.
    Rgb At(int x, int y) const {
        const size_t at = kPixels + (static_cast<size_t>(kSize - 1 - y) * kSize + x) * 3;
        return {bytes_[at + 2], bytes_[at + 1], bytes_[at]};
    }

private:
    static constexpr size_t kPixels = 54;  // file and info headers
    static constexpr size_t kPixelCount = kSize * kSize;

    uint32_t Le32(size_t at) const {
        return bytes_[at] | bytes_[at + 1] << 8 | bytes_[at + 2] << 16 |
               static_cast<uint32_t>(bytes_[at + 3]) << 24;
    }

    std::vector<uint8_t> bytes_;
};

// A die face's cell in the bitmap: two columns of 128, rows of 86, 85 and 85.
struct Cell {
    int left, top, height;
};

constexpr Cell kFaceOne = {0, 0, 86};
constexpr Cell kFaceTwo = {128, 0, 86};
constexpr Cell kFaceThree = {0, 86, 85};

// A face on the screen: the parallelogram origin + s * across + t * down for
// s and t in [0, 1), showing its cell with s along the cell's width.
struct Face {
    int64_t originX, originY;
    int64_t acrossX, acrossY;
    int64_t downX, downY;
    Cell cell;
    int light;  // in 1/256
};

// How the icon is laid out: the cube's size, and what lies around it.
struct Style {
    // Half the cube's height on screen, the distance of its corners from the
    // centre, as a share of the icon's size.
    int edgeNumerator, edgeDenominator;
    bool opaque;
    Rgb ground;
};

constexpr Style kThemeStyle = {7, 16, false, {0, 0, 0}};

// A launcher's mask keeps at least the circle of 4/5 of the icon's width in
// its middle; the cube's corners stay inside it with a few pixels to spare.
constexpr Style MaskableStyle(Rgb ground) {
    return {3, 8, true, ground};
}

// The cube's faces in 16.16 pixels for an icon of size pixels: the top, then
// the left and the right side, their shared corner at the icon's centre.
std::array<Face, 3> CubeFaces(int size, const Style& style) {
    const int64_t centre = size * kOne / 2;
    const int64_t edge = size * kOne * style.edgeNumerator / style.edgeDenominator;
    const int64_t side = edge * kHalfRootThree / kOne;
    return {{
        {centre, centre - edge, side, edge / 2, -side, edge / 2, kFaceOne, 256},
        {centre - side, centre - edge / 2, side, edge / 2, 0, edge, kFaceTwo, 208},
        {centre, centre, side, -edge / 2, 0, edge, kFaceThree, 164},
    }};
}

// Where a point falls on a face, as (s, t) in 16.16, or false when outside.
bool OnFace(const Face& face, int64_t x, int64_t y, int64_t* s, int64_t* t) {
    const int64_t dx = x - face.originX;
    const int64_t dy = y - face.originY;
    const int64_t det = face.acrossX * face.downY - face.acrossY * face.downX;
    *s = (dx * face.downY - dy * face.downX) * kOne / det;
    *t = (face.acrossX * dy - face.acrossY * dx) * kOne / det;
    return *s >= 0 && *s < kOne && *t >= 0 && *t < kOne;
}

// The cell's colour at (s, t), blended from the four nearest texels.
Rgb Sample(const DiceBitmap& dice, const Cell& cell, int64_t s, int64_t t) {
    const int64_t x = std::max<int64_t>(0, s * 128 - kOne / 2);
    const int64_t y = std::max<int64_t>(0, t * cell.height - kOne / 2);
    const int x0 = static_cast<int>(x / kOne);
    const int y0 = static_cast<int>(y / kOne);
    const int x1 = std::min(x0 + 1, 127);
    const int y1 = std::min(y0 + 1, cell.height - 1);
    const int64_t fx = x % kOne;
    const int64_t fy = y % kOne;
    auto at = [&](int cx, int cy) { return dice.At(cell.left + cx, cell.top + cy); };
    auto blend = [&](int Rgb::*channel) {
        const int64_t top = at(x0, y0).*channel * (kOne - fx) + at(x1, y0).*channel * fx;
        const int64_t bottom = at(x0, y1).*channel * (kOne - fx) + at(x1, y1).*channel * fx;
        return static_cast<int>((top * (kOne - fy) + bottom * fy) / (kOne * kOne));
    };
    return {blend(&Rgb::r), blend(&Rgb::g), blend(&Rgb::b)};
}

// RGBA rows, top first, straight (not premultiplied) alpha as PNG keeps it.
std::vector<uint8_t> DrawIcon(const DiceBitmap& dice, int size, const Style& style) {
    const std::array<Face, 3> faces = CubeFaces(size, style);
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int64_t sum[3] = {0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const int64_t px = (2 * (x * kSamples + sx) + 1) * kOne / (2 * kSamples);
                    const int64_t py = (2 * (y * kSamples + sy) + 1) * kOne / (2 * kSamples);
                    const Face* hit = nullptr;
                    int64_t s = 0;
                    int64_t t = 0;
                    for (const Face& face : faces) {
                        if (OnFace(face, px, py, &s, &t)) {
                            hit = &face;
                            break;
                        }
                    }
                    if (hit) {
                        const Rgb colour = Sample(dice, hit->cell, s, t);
                        sum[0] += colour.r * hit->light / 256;
                        sum[1] += colour.g * hit->light / 256;
                        sum[2] += colour.b * hit->light / 256;
                    } else if (style.opaque) {
                        sum[0] += style.ground.r;
                        sum[1] += style.ground.g;
                        sum[2] += style.ground.b;
                    } else {
                        continue;
                    }
                    ++covered;
                }
            }
            for (int64_t channel : sum)
                rgba.push_back(covered ? static_cast<uint8_t>((channel + covered / 2) / covered) : 0);
            rgba.push_back(
                static_cast<uint8_t>((covered * 255 + kSamples * kSamples / 2) / (kSamples * kSamples)));
        }
    }
    return rgba;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// An 8-bit RGBA PNG with unfiltered rows and nothing else: no time, no text.
bool EncodePng(const std::vector<uint8_t>& rgba, int size, std::vector<uint8_t>* png) {
    std::vector<uint8_t> rows;
    const size_t rowBytes = static_cast<size_t>(size) * 4;
    for (int y = 0; y < size; ++y) {
        rows.push_back(0);  // filter: none
        rows.insert(rows.end(), rgba.begin() + y * rowBytes, rgba.begin() + (y + 1) * rowBytes);
    }
    uLongf packedSize = compressBound(rows.size());
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), rows.size(), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    PutBe32(header, static_cast<uint32_t>(size));
    PutBe32(header, static_cast<uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
    *png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(*png, "IHDR", header);
    PutChunk(*png, "IDAT", packed);
    PutChunk(*png, "IEND", {});
    return true;
}

// "#RRGGBB", as CSS writes a colour.
bool ParseColour(const std::string& text, Rgb* colour) {
    if (text.size() != 7 || text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return false;
    const unsigned long value = std::stoul(text.substr(1), nullptr, 16);
    *colour = {static_cast<int>(value >> 16), static_cast<int>(value >> 8 & 0xFF), static_cast<int>(value & 0xFF)};
    return true;
}

std::filesystem::path IconPath(const std::filesystem::path& folder, const std::string& flatName, int size) {
    const std::string number = std::to_string(size);
    if (!flatName.empty()) return folder / (flatName + "-" + number + ".png");
    return folder / (number + "x" + number) / "apps" / "rolvo.png";
}

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s [--flat NAME] [--maskable #RRGGBB] DICE.bmp OUTPUT_DIR SIZE...\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Style style = kThemeStyle;
    std::string flatName;
    int arg = 1;
    for (; arg + 1 < argc && std::string(argv[arg]).starts_with("--"); arg += 2) {
        const std::string option = argv[arg];
        Rgb ground{};
        if (option == "--flat" && argv[arg + 1][0] && !std::strpbrk(argv[arg + 1], "/.")) {
            flatName = argv[arg + 1];
        } else if (option == "--maskable" && ParseColour(argv[arg + 1], &ground)) {
            style = MaskableStyle(ground);
        } else {
            return Usage(argv[0]);
        }
    }
    if (argc - arg < 3) return Usage(argv[0]);
    const char* bitmapPath = argv[arg];
    const std::filesystem::path folder = argv[arg + 1];
    DiceBitmap dice;
    if (!dice.Read(bitmapPath)) {
        std::fprintf(stderr, "%s: %s is not a 256 x 256 24-bit bitmap\n", argv[0], bitmapPath);
        return 1;
    }
    for (arg += 2; arg < argc; ++arg) {
        const int size = std::atoi(argv[arg]);
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "%s: %s is not an icon size\n", argv[0], argv[arg]);
            return 2;
        }
        const std::filesystem::path path = IconPath(folder, flatName, size);
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        std::vector<uint8_t> png;
        std::ofstream file(path, std::ios::binary);
        if (error || !EncodePng(DrawIcon(dice, size, style), size, &png) ||
            !file.write(reinterpret_cast<const char*>(png.data()),
                        static_cast<std::streamsize>(png.size()))) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
