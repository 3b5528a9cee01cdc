// Draws the dice texture: six die faces on pastel clouds in a 256 x 256,
// 24-bit, bottom-up BMP. Integer arithmetic only, so that every compiler and
// machine writes the same bytes.
//
// Usage: make_dice_bitmap OUTPUT.bmp

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int kSize = 256;
constexpr int kCellWidth = 128;
constexpr std::array<int, 3> kRowTop = {0, 86, 171};
constexpr std::array<int, 3> kRowHeight = {86, 85, 85};

// 16.16 fixed point: kOne is 1.0.
constexpr int64_t kOne = 65536;

struct Rgb {
    int r, g, b;
};

// A pip centre in thousandths of the cell's width and height.
struct Pip {
    int x, y;
};

struct Face {
    int column, row;
    Rgb background;  // average colour of the clouds
    std::vector<Pip> pips;
};

const std::vector<Face> kFaces = {
    {0, 0, {238, 230, 231}, {{500, 500}}},
    {1, 0, {233, 233, 159}, {{710, 260}, {280, 710}}},
    {0, 1, {207, 207, 239}, {{770, 220}, {490, 510}, {230, 770}}},
    {1, 1, {188, 223, 222}, {{250, 230}, {760, 240}, {240, 780}, {750, 780}}},
    {0, 2, {187, 227, 187}, {{200, 200}, {800, 200}, {500, 500}, {200, 800}, {800, 800}}},
    {1, 2, {238, 207, 238}, {{210, 210}, {740, 210}, {210, 510}, {740, 510}, {210, 840}, {740, 840}}},
};

// Pip widths in pixels; heights follow from the cell's aspect so that the
// pips come out round once a cell is stretched over a square cube face.
constexpr int kOnePipWidth = 30;
constexpr int kPipWidth = 14;
constexpr Rgb kOnePipColour = {237, 69, 87};
constexpr Rgb kPipColour = {44, 42, 58};

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u ^ x * 0x85EBCA6Bu ^ y * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Smoothstep on 0..kOne.
int64_t Fade(int64_t t) {
    return t * t / kOne * (3 * kOne - 2 * t) / kOne;
}

int64_t Lerp(int64_t a, int64_t b, int64_t t) {
    return a + (b - a) * t / kOne;
}

// Value noise at a non-negative 16.16 point, 0..kOne - 1.
int64_t ValueNoise(int64_t x, int64_t y, uint32_t seed) {
    const auto ix = static_cast<uint32_t>(x / kOne);
    const auto iy = static_cast<uint32_t>(y / kOne);
    const int64_t tx = Fade(x % kOne);
    const int64_t ty = Fade(y % kOne);
    auto corner = [&](uint32_t dx, uint32_t dy) { return int64_t{Hash(ix + dx, iy + dy, seed) & 0xFFFF}; };
    return Lerp(Lerp(corner(0, 0), corner(1, 0), tx), Lerp(corner(0, 1), corner(1, 1), tx), ty);
}

// Cloud density at face point (u, v), both 16.16 in 0..1: a few octaves of
// value noise over a slowly warped domain, which rounds the blobs into puffs.
int64_t Cloud(int64_t u, int64_t v, uint32_t seed) {
    constexpr int64_t kOffset = 64 * kOne;  // keeps warped points non-negative
    const int64_t warpU = (ValueNoise(u * 2 + kOffset, v * 2 + kOffset, seed + 11) - kOne / 2) / 6;
    const int64_t warpV = (ValueNoise(u * 2 + kOffset, v * 2 + kOffset, seed + 23) - kOne / 2) / 6;
    int64_t sum = 0;
    int64_t weight = 16;
    for (int64_t frequency = 3; frequency <= 48; frequency *= 2, weight /= 2) {
        sum +=
            weight * ValueNoise((u + warpU) * frequency + kOffset, (v + warpV) * frequency + kOffset, seed);
    }
    return sum / 31;
}

int Clamp(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, 0, 255));
}

class Image {
public:
    Image() : pixels_(kSize * kSize) {}

    Rgb& At(int x, int y) { return pixels_[y * kSize + x]; }

    bool WriteBmp(const char* path) const {
        constexpr uint32_t kPixelBytes = kSize * kSize * 3;
        constexpr uint32_t kHeaderBytes = 14 + 40;
        std::vector<uint8_t> out;
        auto put16 = [&](uint32_t v) {
            out.push_back(v & 0xFF);
            out.push_back(v >> 8 & 0xFF);
        };
        auto put32 = [&](uint32_t v) {
            put16(v & 0xFFFF);
            put16(v >> 16);
        };
        out.push_back('B');
        out.push_back('M');
        put32(kHeaderBytes + kPixelBytes);
        put32(0);
        put32(kHeaderBytes);
        put32(40);
        put32(kSize);
        put32(kSize);  // positive height: bottom row first
        put16(1);
        put16(24);
        put32(0);  // BI_RGB
        put32(kPixelBytes);
        put32(2835);  // 72 dpi
        put32(2835);
        put32(0);
        put32(0);
        for (int y = kSize - 1; y >= 0; --y) {
            for (int x = 0; x < kSize; ++x) {
                const Rgb& p = pixels_[y * kSize + x];
                out.push_back(static_cast<uint8_t>(p.b));
                out.push_back(static_cast<uint8_t>(p.g));
                out.push_back(static_cast<uint8_t>(p.r));
            }
        }
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        return file.good();
    }

private:
    std::vector<Rgb> pixels_;
};

class CellPainter {
public:
    CellPainter(Image& image, const Face& face)
        : image_(image),
          face_(face),
          left_(face.column * kCellWidth),
          top_(kRowTop[face.row]),
          height_(kRowHeight[face.row]),
          coverage_(kCellWidth * height_, 0) {}

    void Paint() {
        PaintClouds();
        for (const Pip& pip : face_.pips) {
            PaintPip(pip);
        }
    }

private:
    static constexpr int kSamples = 8;  // per axis, for anti-aliased pip edges

    Rgb& Pixel(int x, int y) { return image_.At(left_ + x, top_ + y); }

    // Pip coverage in samples, 0..kSamples², set before the clouds are
    // balanced so that the average is taken over the bare background only.
    int& Coverage(int x, int y) { return coverage_[y * kCellWidth + x]; }

    // Darkening toward the cell border, in 1/256, which reads as the rounded
    // edge of a die and hides the neighbouring cell where sampling spills over.
    int EdgeShade(int x, int y) const {
        static constexpr std::array<int, 5> kShade = {56, 30, 14, 6, 2};
        const int across = std::min(x, kCellWidth - 1 - x);
        const int down = std::min(y, height_ - 1 - y) * kCellWidth / height_;
        const auto edge = static_cast<size_t>(std::min(across, down));
        return edge < kShade.size() ? kShade[edge] : 0;
    }

    void PaintClouds() {
        const uint32_t seed = static_cast<uint32_t>(face_.pips.size()) * 7919u;
        const Rgb& base = face_.background;
        for (const Pip& pip : face_.pips) {
            ForEachPipPixel(
                pip, [&](int x, int y, int covered) { Coverage(x, y) = std::max(Coverage(x, y), covered); });
        }
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < kCellWidth; ++x) {
                const int64_t u = (2 * x + 1) * kOne / (2 * kCellWidth);
                const int64_t v = (2 * y + 1) * kOne / (2 * height_);
                // Stretch the density's contrast around its middle, then shade
                // from a deeper tone of the base colour to a near-white one.
                const int64_t density =
                    std::clamp<int64_t>((Cloud(u, v, seed) - kOne / 2) * 5 / 2 + kOne / 2, 0, kOne);
                auto tone = [&](int channel) {
                    const int64_t deep = channel * 86 / 100;
                    const int64_t light = channel + (255 - channel) * 55 / 100;
                    return Lerp(deep, light, density) * (256 - EdgeShade(x, y)) / 256;
                };
                Pixel(x, y) = {Clamp(tone(base.r)), Clamp(tone(base.g)), Clamp(tone(base.b))};
            }
        }
        Balance();
    }

    // Shift the clouds until their average over the bare background is the
    // face's colour; clamping at white can take a second pass.
    void Balance() {
        for (int pass = 0; pass < 4; ++pass) {
            int64_t sum[3] = {0, 0, 0};
            int64_t count = 0;
            for (int y = 0; y < height_; ++y) {
                for (int x = 0; x < kCellWidth; ++x) {
                    if (Coverage(x, y) == 0) {
                        const Rgb& p = Pixel(x, y);
                        sum[0] += p.r;
                        sum[1] += p.g;
                        sum[2] += p.b;
                        ++count;
                    }
                }
            }
            auto shift = [&](int channel, int64_t total) {
                const int64_t missing = channel * count - total;
                return static_cast<int>((2 * missing + (missing >= 0 ? count : -count)) / (2 * count));
            };
            const Rgb delta = {shift(face_.background.r, sum[0]), shift(face_.background.g, sum[1]),
                               shift(face_.background.b, sum[2])};
            if (delta.r == 0 && delta.g == 0 && delta.b == 0) {
                return;
            }
            for (int y = 0; y < height_; ++y) {
                for (int x = 0; x < kCellWidth; ++x) {
                    Rgb& p = Pixel(x, y);
                    p = {Clamp(p.r + delta.r), Clamp(p.g + delta.g), Clamp(p.b + delta.b)};
                }
            }
        }
    }

    // Calls paint(x, y, covered) for each cell pixel the pip's ellipse touches,
    // with the number of sub-samples inside it.
    template <typename Paint>
    void ForEachPipPixel(const Pip& pip, Paint paint) const {
        // Sub-sample units: kSamples per pixel.
        const int width = face_.pips.size() == 1 ? kOnePipWidth : kPipWidth;
        const int64_t a = width * kSamples / 2;
        const int64_t b = width * kSamples * height_ / (2 * kCellWidth);
        const int64_t cx = pip.x * kCellWidth * kSamples / 1000;
        const int64_t cy = pip.y * height_ * kSamples / 1000;
        const int x0 = static_cast<int>((cx - a) / kSamples);
        const int x1 = static_cast<int>((cx + a) / kSamples);
        const int y0 = static_cast<int>((cy - b) / kSamples);
        const int y1 = static_cast<int>((cy + b) / kSamples);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                int covered = 0;
                for (int sy = 0; sy < kSamples; ++sy) {
                    for (int sx = 0; sx < kSamples; ++sx) {
                        // Sample points sit at half-sample offsets: doubled units.
                        const int64_t dx = 2 * (x * kSamples + sx) + 1 - 2 * cx;
                        const int64_t dy = 2 * (y * kSamples + sy) + 1 - 2 * cy;
                        if (dx * dx * b * b + dy * dy * a * a <= 4 * a * a * b * b) {
                            ++covered;
                        }
                    }
                }
                if (covered > 0) {
                    paint(x, y, covered);
                }
            }
        }
    }

    // A pip is a shallow dip: its upper-left rim lies in shadow and its
    // lower-right floor catches the light.
    void PaintPip(const Pip& pip) {
        const bool one = face_.pips.size() == 1;
        const Rgb colour = one ? kOnePipColour : kPipColour;
        const int width = one ? kOnePipWidth : kPipWidth;
        const int cx = pip.x * kCellWidth / 1000;
        const int cy = pip.y * height_ / 1000;
        ForEachPipPixel(pip, [&](int x, int y, int covered) {
            // Position across the pip, about -256..256 along the light's diagonal.
            const int slope = ((x - cx) * 512 / width + (y - cy) * 512 * kCellWidth / (width * height_)) / 2;
            auto shade = [&](int channel, int background) {
                const int lit = channel + (one ? 40 : 28) * slope / 256;
                const int total = kSamples * kSamples;
                return Clamp((lit * covered + background * (total - covered)) / total);
            };
            Rgb& p = Pixel(x, y);
            p = {shade(colour.r, p.r), shade(colour.g, p.g), shade(colour.b, p.b)};
        });
    }

    Image& image_;
    const Face& face_;
    int left_, top_, height_;
    std::vector<int> coverage_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.bmp\n", argv[0]);
        return 2;
    }
    Image image;
    for (const Face& face : kFaces) {
        CellPainter(image, face).Paint();
    }
    if (!image.WriteBmp(argv[1])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
