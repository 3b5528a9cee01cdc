// The dice texture as players see it on every die, and the executable's
// resource 102 that carries it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace {

// Checks the dice texture three ways: the committed bitmap's header fields and drawn faces, a
// fresh run of its generator, and the copy embedded as a resource. DiceBitmap loads the file and
// gives pixels by top-down coordinates; Cell cuts one face out of it, marks the pixels far from
// the expected background and groups them into blobs. The face test then compares those blobs with
// the centres, sizes and colours listed in kFaces. The pixel arithmetic relies on the exact file
// size, so tests assert that size before they index into the bytes.
constexpr int kSize = 256;
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
// Rows need no padding: 256 * 3 = 768 bytes is already a multiple of the four that BMP rows are
// aligned to.
constexpr size_t kPixelBytes = kSize * kSize * 3;

// A file that can't be opened gives an empty vector, not an error, so callers notice it by the
// size.
std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads a little-endian field of up to four bytes, starting at its highest byte: 00 01 00 00 gives
// 256. A field past the end throws from at().
uint32_t Le(const std::vector<unsigned char>& bytes, size_t offset, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | bytes.at(offset + i);
    }
    return value;
}

struct Rgb {
    int r, g, b;
};

// The committed bitmap, read as rows from the top like the texture's tv.
class DiceBitmap {
public:
    DiceBitmap() : bytes_(ReadBytes(ROLVO_DICE_BITMAP)) {}

    const std::vector<unsigned char>& Bytes() const { return bytes_; }

    Rgb At(int x, int y) const {
        // Rows are stored bottom first, so (0, 0) starts at 54 + 255 * 768 = 195894. Both
        // coordinates must lie in 0..255: an x beyond that would land in a neighbouring row.
        const size_t at = kFileHeaderSize + kInfoHeaderSize + (kSize - 1 - y) * kSize * 3 + x * 3;
        // A pixel's bytes are stored blue, green, red.
        return {bytes_.at(at + 2), bytes_.at(at + 1), bytes_.at(at)};
    }

private:
    std::vector<unsigned char> bytes_;
};

TEST(DiceBitmap, IsA256By256UncompressedBottomUp24BitBmp) {
    const DiceBitmap bitmap;
    const std::vector<unsigned char>& bytes = bitmap.Bytes();
    ASSERT_EQ(bytes.size(), kFileHeaderSize + kInfoHeaderSize + kPixelBytes);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(Le(bytes, 2, 4), bytes.size());
    EXPECT_EQ(Le(bytes, 10, 4),
              kFileHeaderSize + kInfoHeaderSize);  // pixels right after the headers: no palette
    EXPECT_EQ(Le(bytes, 14, 4), kInfoHeaderSize);
    EXPECT_EQ(Le(bytes, 18, 4), 256u);  // width
    EXPECT_EQ(Le(bytes, 22, 4), 256u);  // positive height: bottom-up
    EXPECT_EQ(Le(bytes, 26, 2), 1u);    // planes
    EXPECT_EQ(Le(bytes, 28, 2), 24u);   // bits per pixel
    EXPECT_EQ(Le(bytes, 30, 4), 0u);    // BI_RGB
    EXPECT_EQ(Le(bytes, 46, 4), 0u);    // colours used
}

struct Point {
    double x, y;
};

// What one cell of the grid, two columns by three rows, must show. The red flag selects both the
// larger pip size and the red centre colour.
struct FaceCase {
    int column, row;
    Rgb background;
    bool red;
    std::vector<Point> pips;  // centres in fractions of the cell
};

const FaceCase kFaces[] = {
    {0, 0, {238, 230, 231}, true, {{0.5, 0.5}}},
    {1, 0, {233, 233, 159}, false, {{0.71, 0.26}, {0.28, 0.71}}},
    {0, 1, {207, 207, 239}, false, {{0.77, 0.22}, {0.49, 0.51}, {0.23, 0.77}}},
    {1, 1, {188, 223, 222}, false, {{0.25, 0.23}, {0.76, 0.24}, {0.24, 0.78}, {0.75, 0.78}}},
    {0, 2, {187, 227, 187}, false, {{0.2, 0.2}, {0.8, 0.2}, {0.5, 0.5}, {0.2, 0.8}, {0.8, 0.8}}},
    {1,
     2,
     {238, 207, 238},
     false,
     {{0.21, 0.21}, {0.74, 0.21}, {0.21, 0.51}, {0.74, 0.51}, {0.21, 0.84}, {0.74, 0.84}}},
};

// 256 rows don't divide by three, so the first cell is a row taller: 86 + 85 + 85. Each top is the
// sum of the heights before it.
constexpr int kRowTop[] = {0, 86, 171};
constexpr int kRowHeight[] = {86, 85, 85};
constexpr int kCellWidth = 128;

struct Blob {
    // The bounds start inside out, so the first pixel added sets all four.
    int minX = kCellWidth, maxX = -1, minY = 1 << 20, maxY = -1;
    double sumX = 0, sumY = 0;
    int count = 0;
};

// One cell of the bitmap, its pips found as connected blobs of pixels far
// from the background colour.
class Cell {
public:
    Cell(const DiceBitmap& bitmap, const FaceCase& face)
        : bitmap_(bitmap),
          left_(face.column * kCellWidth),
          top_(kRowTop[face.row]),
          height_(kRowHeight[face.row]),
          pip_(kCellWidth * height_, false) {
        // The rounded border shades darker; no pip comes near it.
        constexpr int kMargin = 4;
        for (int y = kMargin; y < height_ - kMargin; ++y) {
            for (int x = kMargin; x < kCellWidth - kMargin; ++x) {
                const Rgb p = At(x, y);
                const Rgb& bg = face.background;
                // Summed channel distance: a red pip of (237, 69, 87) on (238, 230, 231) gives 1 +
                // 161 + 144 = 306, well over the limit, while small shading differences stay under
                // it.
                pip_[Index(x, y)] = std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 150;
            }
        }
        FindBlobs();
    }

    int Height() const { return height_; }
    const std::vector<Blob>& Blobs() const { return blobs_; }
    Rgb At(int x, int y) const { return bitmap_.At(left_ + x, top_ + y); }

    // Average over the pixels at least three pixels away from any pip.
    Rgb BackgroundAverage() const {
        long sum[3] = {0, 0, 0};
        long count = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < kCellWidth; ++x) {
                // The count can't stay zero: pips are marked only from 4 pixels inside the edge
                // and NearPip reaches 2, so the corners are included.
                if (!NearPip(x, y)) {
                    const Rgb p = At(x, y);
                    sum[0] += p.r;
                    sum[1] += p.g;
                    sum[2] += p.b;
                    ++count;
                }
            }
        }
        return {static_cast<int>(sum[0] / count), static_cast<int>(sum[1] / count),
                static_cast<int>(sum[2] / count)};
    }

private:
    int Index(int x, int y) const { return y * kCellWidth + x; }

    bool NearPip(int x, int y) const {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < kCellWidth && ny < height_ && pip_[Index(nx, ny)]) {
                    return true;
                }
            }
        }
        return false;
    }

    // Flood fill with its own stack. Pixels join through their four sides only, so a stray marked
    // pixel becomes a blob of its own and upsets the pip count.
    void FindBlobs() {
        std::vector<bool> seen(pip_.size(), false);
        for (int start = 0; start < static_cast<int>(pip_.size()); ++start) {
            if (!pip_[start] || seen[start]) {
                continue;
            }
            Blob blob;
            std::vector<int> stack = {start};
            seen[start] = true;
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                const int x = at % kCellWidth, y = at / kCellWidth;
                blob.minX = std::min(blob.minX, x);
                blob.maxX = std::max(blob.maxX, x);
                blob.minY = std::min(blob.minY, y);
                blob.maxY = std::max(blob.maxY, y);
                // Adding a half takes the pixel's centre, which matches fractions of the cell:
                // columns 57 to 70 average 64, that is 0.5 * 128.
                blob.sumX += x + 0.5;
                blob.sumY += y + 0.5;
                ++blob.count;
                const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto& n : neighbours) {
                    // The column check comes before Index, since x = 128 would otherwise wrap to
                    // the start of the next row.
                    if (n[0] >= 0 && n[1] >= 0 && n[0] < kCellWidth && n[1] < height_ &&
                        pip_[Index(n[0], n[1])] && !seen[Index(n[0], n[1])]) {
                        // Marked when pushed, not when popped, so a pixel reached from two
                        // neighbours is counted once.
                        seen[Index(n[0], n[1])] = true;
                        stack.push_back(Index(n[0], n[1]));
                    }
                }
            }
            blobs_.push_back(blob);
        }
    }

    // Held by reference, so the bitmap must outlive the cell.
    const DiceBitmap& bitmap_;
    // Must stay declared before pip_, whose initialiser uses height_.
    int left_, top_, height_;
    std::vector<bool> pip_;
    std::vector<Blob> blobs_;
};

TEST(DiceBitmap, EachCellShowsItsFaceOnItsBackground) {
    const DiceBitmap bitmap;
    ASSERT_EQ(bitmap.Bytes().size(), kFileHeaderSize + kInfoHeaderSize + kPixelBytes);
    for (const FaceCase& face : kFaces) {
        SCOPED_TRACE(testing::Message() << face.pips.size() << " pips");
        const Cell cell(bitmap, face);

        const Rgb average = cell.BackgroundAverage();
        EXPECT_NEAR(average.r, face.background.r, 10);
        EXPECT_NEAR(average.g, face.background.g, 10);
        EXPECT_NEAR(average.b, face.background.b, 10);

        // Round on the square cube face: as tall as wide once the cell's
        // height is stretched to its width.
        const double width = face.red ? 30 : 14;
        // For the red pip, 30 * 86 / 128 is about 20 rows; for a dark one in an 85-row cell, 14 *
        // 85 / 128 is about 9.
        const double height = width * cell.Height() / kCellWidth;
        ASSERT_EQ(cell.Blobs().size(), face.pips.size());
        for (const Point& expected : face.pips) {
            const double ex = expected.x * kCellWidth, ey = expected.y * cell.Height();
            const Blob* match = nullptr;
            for (const Blob& blob : cell.Blobs()) {
                // Expected centres lie far more than 6 pixels apart, so no blob can match two of
                // them; with equal counts, the pairing is one to one.
                if (std::hypot(blob.sumX / blob.count - ex, blob.sumY / blob.count - ey) <= 3) {
                    match = &blob;
                }
            }
            ASSERT_NE(match, nullptr) << "no pip within 3 pixels of (" << ex << ", " << ey << ")";
            EXPECT_NEAR(match->maxX - match->minX + 1, width, 2);
            EXPECT_NEAR(match->maxY - match->minY + 1, height, 2);
            const Rgb centre = cell.At(static_cast<int>(ex), static_cast<int>(ey));
            if (face.red) {
                EXPECT_NEAR(centre.r, 237, 25);
                EXPECT_NEAR(centre.g, 69, 25);
                EXPECT_NEAR(centre.b, 87, 25);
            } else {
                EXPECT_LT(centre.r + centre.g + centre.b, 240) << "pips are dark";
            }
        }
    }
}

TEST(DiceBitmap, GeneratorRedrawsTheCommittedFileByteForByte) {
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::filesystem::path redrawn =
        std::filesystem::temp_directory_path() / ("rolvo-dice-" + std::to_string(getpid()) + ".bmp");
    const std::string command =
        std::string("\"") + ROLVO_MAKE_DICE_BITMAP + "\" \"" + redrawn.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<unsigned char> bytes = ReadBytes(redrawn.string());
    // Removed before the comparison, so a mismatch leaves no file behind.
    std::filesystem::remove(redrawn);
    EXPECT_TRUE(bytes == DiceBitmap().Bytes()) << "resources/dice.bmp differs from what the generator draws";
}

TEST(Resources, Bitmap102IsTheDiceBitmapWithoutItsFileHeader) {
    const HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(102), RT_BITMAP);
    ASSERT_NE(found, nullptr);
    const DWORD size = SizeofResource(nullptr, found);
    ASSERT_EQ(size, kInfoHeaderSize + kPixelBytes);
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
    ASSERT_NE(data, nullptr);
    const std::vector<unsigned char> file = DiceBitmap().Bytes();
    // Keeps memcmp from reading past the end of the file's bytes.
    ASSERT_EQ(file.size(), kFileHeaderSize + size);
    EXPECT_EQ(std::memcmp(data, file.data() + kFileHeaderSize, size), 0);
}

// The name is looked up within its type: 103 fails under a type that exists, while 102 fails on
// the type itself, though a bitmap has that number.
TEST(Resources, MissingResourceIsNullWithTheWindowsErrorCode) {
    const struct {
        LPCSTR name, type;
        DWORD error;
    } cases[] = {
        {MAKEINTRESOURCEA(103), RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEA(102), MAKEINTRESOURCEA(10),
         ERROR_RESOURCE_TYPE_NOT_FOUND},  // RT_RCDATA: none embedded
    };
    for (const auto& c : cases) {
        // Clears the code, so one left by an earlier call can't satisfy the check.
        SetLastError(0);
        EXPECT_EQ(FindResourceA(nullptr, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

}  // namespace
