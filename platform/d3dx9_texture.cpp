#include <cstring>
#include <vector>

#include "platform/d3d9_ext.h"
#include "platform/d3d9_internal.h"
#include "platform/d3dx9.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kMinInfoHeaderSize = 40;
constexpr uint32_t kBitfields = 3;

uint32_t Read32(const BYTE* bytes) {
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void Write32(BYTE* bytes, uint32_t value) {
    std::memcpy(bytes, &value, sizeof value);
}

// A bitmap resource is a .bmp file without its file header: rebuild that
// header so that SDL's loader can read it. False when the info header does not
// fit in the resource.
bool ToBmpFile(const BYTE* info, size_t size, std::vector<BYTE>* file) {
    if (size < kMinInfoHeaderSize || Read32(info) < kMinInfoHeaderSize || Read32(info) > size) {
        return false;
    }
    uint32_t headerSize = Read32(info);
    uint32_t bitCount = info[14] | info[15] << 8;
    uint32_t colorsUsed = Read32(info + 32);
    uint32_t palette = colorsUsed ? colorsUsed : (bitCount <= 8 ? 1u << bitCount : 0);
    uint32_t masks = headerSize == kMinInfoHeaderSize && Read32(info + 16) == kBitfields ? 12 : 0;
    file->assign(kFileHeaderSize, 0);
    (*file)[0] = 'B';
    (*file)[1] = 'M';
    Write32(file->data() + 2, static_cast<uint32_t>(kFileHeaderSize + size));
    Write32(file->data() + 10, static_cast<uint32_t>(kFileHeaderSize + headerSize + masks + 4 * palette));
    file->insert(file->end(), info, info + size);
    return true;
}

HRESULT Undecodable(const char* why) {
    return D3D9FailWithLog(D3DXERR_INVALIDDATA, kErrorInvalidData, std::string("bitmap resource: ") + why);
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
    std::vector<BYTE> file;
    if (!info || !ToBmpFile(info, SizeofResource(hSrcModule, found), &file)) {
        return Undecodable("no bitmap info header");
    }
    SDL_Surface* decoded = SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    if (!decoded) {
        return Undecodable(SDL_GetError());
    }
    // Top row first, as the texture coordinates expect.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        return Undecodable(SDL_GetError());
    }
    std::vector<BYTE> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&pixels[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const BYTE*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    HRESULT hr = CreateTextureFromPixels(pDevice, rgba->w, rgba->h, pixels.data(), ppTexture);
    SDL_FreeSurface(rgba);
    return hr;
}
