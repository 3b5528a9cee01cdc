#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9_ext.h"
#include "platform/d3d9_internal.h"
#include "platform/d3dx9.h"

namespace {

constexpr size_t kMinInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0;  // BI_RGB
// Far beyond any texture a GL takes; keeps the size arithmetic small.
constexpr int32_t kLargestSide = 1 << 15;

uint32_t Read32(const BYTE* bytes) {
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<BYTE> pixels;  // rows top first, 4 bytes a pixel: red, green, blue, unused
};

// A bitmap resource is a .bmp file without its file header: the info header,
// the colour table, then the rows, bottom row first unless the height is
// negative, each padded to whole 32-bit words, pixels in blue, green, red
// order. Only the uncompressed 24- and 32-bit kinds have no colour table to
// look up. Empty on success, otherwise why the resource is no such bitmap.
std::string DecodeBitmap(const BYTE* info, size_t size, Bitmap* bitmap) {
    if (size < kMinInfoHeaderSize || Read32(info) < kMinInfoHeaderSize || Read32(info) > size) {
        return "no bitmap info header";
    }
    const int32_t width = static_cast<int32_t>(Read32(info + 4));
    const int32_t height = static_cast<int32_t>(Read32(info + 8));
    const unsigned bitCount = info[14] | info[15] << 8;
    if ((bitCount != 24 && bitCount != 32) || Read32(info + 16) != kUncompressed) {
        return "only uncompressed 24- and 32-bit bitmaps are read";
    }
    if (width <= 0 || width > kLargestSide || height == 0 || std::abs(height) > kLargestSide) {
        return "no picture of that size";
    }
    const size_t rows = static_cast<size_t>(std::abs(height));
    const size_t stride = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    const size_t first = Read32(info) + 4 * static_cast<size_t>(Read32(info + 32));
    if (first > size || (size - first) / stride < rows) {
        return "pixels past the end of the resource";
    }
    bitmap->width = width;
    bitmap->height = static_cast<int>(rows);
    bitmap->pixels.resize(static_cast<size_t>(width) * rows * 4);
    const size_t pixelBytes = bitCount / 8;
    for (size_t y = 0; y < rows; ++y) {
        const BYTE* source = info + first + (height > 0 ? rows - 1 - y : y) * stride;
        BYTE* target = &bitmap->pixels[y * width * 4];
        for (int x = 0; x < width; ++x, source += pixelBytes, target += 4) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
            target[3] = 0;
        }
    }
    return "";
}

HRESULT Undecodable(const std::string& why) {
    return D3D9FailWithLog(D3DXERR_INVALIDDATA, kErrorInvalidData, "bitmap resource: " + why);
}

}  // namespace

HRESULT D3DXCreateTextureFromResourceA(IDirect3DDevice9* pDevice, HMODULE hSrcModule, LPCSTR pSrcResource,
                                       IDirect3DTexture9** ppTexture) {
    if (!pDevice || !pSrcResource || !ppTexture) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    HRSRC found = FindResourceA(hSrcModule, pSrcResource, RT_BITMAP);
    if (!found) {
        // The lookup's last-error code says what was missing.
        return D3DXERR_INVALIDDATA;
    }
    const BYTE* info = static_cast<const BYTE*>(LockResource(LoadResource(hSrcModule, found)));
    Bitmap bitmap;
    const std::string failure =
        info ? DecodeBitmap(info, SizeofResource(hSrcModule, found), &bitmap) : "no bitmap info header";
    if (!failure.empty()) {
        return Undecodable(failure);
    }
    return CreateTextureFromPixels(pDevice, bitmap.width, bitmap.height, bitmap.pixels.data(), ppTexture);
}
