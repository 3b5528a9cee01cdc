// The menu icon: the tool redraws the installed files byte for byte, each size
// is a PNG that any reader takes, and it shows the game's die. The page's
// maskable icon keeps the die inside the circle a launcher's mask leaves.

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<int> Sizes() {
    std::vector<int> sizes;
    std::istringstream in(ROLVO_ICON_SIZES);
    for (int size; in >> size;)
        sizes.push_back(size);
    return sizes;
}

fs::path IconPath(const fs::path& root, int size) {
    return root / (std::to_string(size) + "x" + std::to_string(size)) / "apps" / "rolvo.png";
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

uint32_t Be32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes.at(at)} << 24 | bytes.at(at + 1) << 16 | bytes.at(at + 2) << 8 | bytes.at(at + 3);
}

struct Rgba {
    int r, g, b, a;
};

// A decoded 8-bit RGBA PNG; on anything else the test fails with the reason.
struct Png {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Rgba At(int x, int y) const {
        const uint8_t* p = &pixels.at((static_cast<size_t>(y) * width + x) * 4);
        return {p[0], p[1], p[2], p[3]};
    }
};

// Checks the signature and every chunk's CRC, reads the header, inflates the
// image data and undoes the row filters (the tool writes unfiltered rows).
void Decode(const std::vector<uint8_t>& bytes, Png* png) {
    const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(bytes.size(), signature.size());
    ASSERT_TRUE(std::equal(signature.begin(), signature.end(), bytes.begin())) << "no PNG signature";
    std::vector<uint8_t> packed;
    std::vector<std::string> chunks;
    for (size_t at = signature.size(); at < bytes.size();) {
        ASSERT_LE(at + 12, bytes.size()) << "truncated chunk";
        const uint32_t length = Be32(bytes, at);
        ASSERT_LE(at + 12 + length, bytes.size()) << "truncated chunk";
        const std::string type(bytes.begin() + at + 4, bytes.begin() + at + 8);
        const uint8_t* data = bytes.data() + at + 8;
        ASSERT_EQ(crc32(0, bytes.data() + at + 4, length + 4), Be32(bytes, at + 8 + length))
            << type << " CRC";
        if (type == "IHDR") {
            ASSERT_EQ(length, 13u);
            png->width = static_cast<int>(Be32(bytes, at + 8));
            png->height = static_cast<int>(Be32(bytes, at + 12));
            EXPECT_EQ(std::vector<uint8_t>(data + 8, data + 13), (std::vector<uint8_t>{8, 6, 0, 0, 0}))
                << "8-bit RGBA, deflate, not interlaced";
        } else if (type == "IDAT") {
            packed.insert(packed.end(), data, data + length);
        }
        chunks.push_back(type);
        at += 12 + length;
    }
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front(), "IHDR");
    EXPECT_EQ(chunks.back(), "IEND");

    const size_t rowBytes = static_cast<size_t>(png->width) * 4;
    std::vector<uint8_t> rows(png->height * (rowBytes + 1));
    uLongf rowsSize = rows.size();
    ASSERT_EQ(uncompress(rows.data(), &rowsSize, packed.data(), packed.size()), Z_OK);
    ASSERT_EQ(rowsSize, rows.size());
    for (int y = 0; y < png->height; ++y) {
        const uint8_t* row = &rows[y * (rowBytes + 1)];
        ASSERT_EQ(row[0], 0) << "filter of row " << y;
        png->pixels.insert(png->pixels.end(), row + 1, row + 1 + rowBytes);
    }
}

TEST(Icons, TheToolRedrawsTheBuiltOnesByteForByte) {
    const fs::path scratch = fs::temp_directory_path() / ("rolvo-icons-" + std::to_string(getpid()));
    std::string command = std::string(ROLVO_MAKE_ICONS) + " " + ROLVO_DICE_BITMAP + " " + scratch.string();
    for (int size : Sizes())
        command += " " + std::to_string(size);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (int size : Sizes()) {
        const std::vector<uint8_t> built = ReadBytes(IconPath(ROLVO_ICON_DIR, size));
        EXPECT_FALSE(built.empty()) << size;
        EXPECT_EQ(ReadBytes(IconPath(scratch, size)), built) << size;
    }
    fs::remove_all(scratch);
}

TEST(Icons, EverySizeIsASquareRgbaPngWithTheDieOnAClearGround) {
    for (int size : Sizes()) {
        SCOPED_TRACE(size);
        Png png;
        Decode(ReadBytes(IconPath(ROLVO_ICON_DIR, size)), &png);
        if (HasFatalFailure()) return;
        ASSERT_EQ(png.width, size);
        ASSERT_EQ(png.height, size);
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(png.At(x, y).a, 0) << "corner " << x << "," << y;
        EXPECT_EQ(png.At(size / 2, size / 2).a, 255) << "centre";
        // The cube's outline is a hexagon of height 7/8 of the icon: 3 sqrt(3) / 2 * (7/16)^2 of its area.
        double cover = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x)
                cover += png.At(x, y).a / 255.0;
        }
        EXPECT_NEAR(cover / (size * size), 0.497, 0.02);
    }
}

Rgba AverageOver(const Png& png, int left, int top, int right, int bottom) {
    long sum[4] = {0, 0, 0, 0};
    long count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Rgba p = png.At(x, y);
            sum[0] += p.r;
            sum[1] += p.g;
            sum[2] += p.b;
            sum[3] += p.a;
            ++count;
        }
    }
    return {int(sum[0] / count), int(sum[1] / count), int(sum[2] / count), int(sum[3] / count)};
}

// The one on top (its red pip in the middle of the top face), the yellow two
// on the left and the blue three on the right, as the dice bitmap has them.
TEST(Icons, TheLargestShowsTheOneOnTopAndTheTwoAndTheThreeOnTheSides) {
    const int size = Sizes().back();
    Png png;
    Decode(ReadBytes(IconPath(ROLVO_ICON_DIR, size)), &png);
    ASSERT_FALSE(HasFatalFailure());
    const int centre = size / 2;
    const int edge = size * 7 / 16;
    const Rgba pip = png.At(centre, centre - edge / 2);
    EXPECT_GT(pip.r, 180);
    EXPECT_LT(pip.g, 120);

    // Well inside the lower half of each side.
    const Rgba left = AverageOver(png, centre - edge / 2 - 8, centre + 8, centre - 8, centre + edge / 2);
    const Rgba right = AverageOver(png, centre + 8, centre + 8, centre + edge / 2 + 8, centre + edge / 2);
    EXPECT_EQ(left.a, 255);
    EXPECT_EQ(right.a, 255);
    EXPECT_GT(left.r, left.b + 30);
    EXPECT_GT(left.g, left.b + 30);
    EXPECT_GT(right.b, right.r + 10);
    EXPECT_GT(right.b, right.g + 10);
}

// --flat names the files as a page's folder holds them; --maskable lays the
// ground's colour over every pixel, and no pixel of the die lies outside the
// middle circle of 4/5 of the icon's width that any launcher's mask keeps.
TEST(Icons, TheMaskableOneFillsItsGroundAndKeepsTheDieInTheSafeCircle) {
    const fs::path scratch = fs::temp_directory_path() / ("rolvo-maskable-" + std::to_string(getpid()));
    const Rgba ground = {0x11, 0x18, 0x20, 255};
    const std::string command = std::string(ROLVO_MAKE_ICONS) + " --flat icon --maskable '#111820' " +
                                ROLVO_DICE_BITMAP + " " + scratch.string() + " 48 192";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (int size : {48, 192}) {
        SCOPED_TRACE(size);
        Png png;
        Decode(ReadBytes(scratch / ("icon-" + std::to_string(size) + ".png")), &png);
        if (HasFatalFailure()) break;
        ASSERT_EQ(png.width, size);
        int outsideDie = 0;
        int insideDie = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const Rgba p = png.At(x, y);
                ASSERT_EQ(p.a, 255) << x << "," << y;
                const bool isGround = p.r == ground.r && p.g == ground.g && p.b == ground.b;
                const double dx = x + 0.5 - size / 2.0;
                const double dy = y + 0.5 - size / 2.0;
                const bool outsideCircle = dx * dx + dy * dy > (0.4 * size) * (0.4 * size);
                if (outsideCircle && !isGround) ++outsideDie;
                if (!isGround) ++insideDie;
            }
        }
        EXPECT_EQ(outsideDie, 0);
        // The die still fills most of the circle: a hexagon of corners at 3/8.
        EXPECT_NEAR(insideDie / double(size * size), 3 * std::sqrt(3.0) / 2 * 0.375 * 0.375, 0.03);
    }
    fs::remove_all(scratch);
}

}  // namespace
