#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/d3d9_ext.h"
#include "platform/d3d9_internal.h"

namespace {

// After an upload: GL's refusal, if any, as Direct3D's error.
HRESULT UploadResult(const char* what) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) {
        return D3D_OK;
    }
    char text[64];
    std::snprintf(text, sizeof text, "GL error 0x%x making %s", error, what);
    return error == GL_OUT_OF_MEMORY ? D3D9FailWithLog(D3DERR_OUTOFVIDEOMEMORY, kErrorNotEnoughMemory, text)
                                     : D3D9FailWithLog(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER, text);
}

// The first binding of a buffer gives it its kind: WebGL never lets a buffer
// made for vertices hold indices, nor the other way round. Later uploads go
// through the copy-write target, so they leave the draw bindings (array
// buffer, and the element buffer of the vertex array) alone.
template <class Interface>
HRESULT MakeBuffer(UINT length, DWORD usage, D3DPOOL pool, GLenum kind, Interface** ppBuffer,
                   void** pSharedHandle) {
    if (!ppBuffer || pSharedHandle || length == 0) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    if (usage != 0 || (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED)) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_NOT_SUPPORTED);
    }
    auto* buffer = new Buffer<Interface>;
    buffer->data.assign(length, 0);
    glGenBuffers(1, &buffer->name);
    glBindBuffer(kind, buffer->name);
    glBufferData(kind, length, buffer->data.data(), GL_STATIC_DRAW);
    HRESULT hr = UploadResult("a buffer");
    if (FAILED(hr)) {
        glDeleteBuffers(1, &buffer->name);
        delete buffer;
        return hr;
    }
    *ppBuffer = buffer;
    return D3D_OK;
}

}  // namespace

template <class Interface>
HRESULT Buffer<Interface>::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) {
    size_t begin = OffsetToLock;
    size_t end = SizeToLock == 0 ? data.size() : begin + SizeToLock;
    if (!ppbData || Flags != 0 || begin >= data.size() || end > data.size()) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    lockedBegin = locked ? std::min(lockedBegin, begin) : begin;
    lockedEnd = locked ? std::max(lockedEnd, end) : end;
    locked = true;
    *ppbData = data.data() + begin;
    return D3D_OK;
}

template <class Interface>
HRESULT Buffer<Interface>::Unlock() {
    if (!locked) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    glBufferSubData(GL_COPY_WRITE_BUFFER, lockedBegin, lockedEnd - lockedBegin, data.data() + lockedBegin);
    locked = false;
    return D3D_OK;
}

template class Buffer<IDirect3DVertexBuffer9>;
template class Buffer<IDirect3DIndexBuffer9>;

// The stream's stride and format are checked when it is drawn.
HRESULT Device::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD, D3DPOOL Pool,
                                   IDirect3DVertexBuffer9** ppVertexBuffer, void** pSharedHandle) {
    return MakeBuffer(Length, Usage, Pool, GL_ARRAY_BUFFER, ppVertexBuffer, pSharedHandle);
}

HRESULT Device::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                  IDirect3DIndexBuffer9** ppIndexBuffer, void** pSharedHandle) {
    if (Format != D3DFMT_INDEX16) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_NOT_SUPPORTED);
    }
    HRESULT hr = MakeBuffer(Length, Usage, Pool, GL_ELEMENT_ARRAY_BUFFER, ppIndexBuffer, pSharedHandle);
    // The element buffer belongs to the vertex array: put back the one set.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices ? indices->name : 0);
    return hr;
}

// Point sampling of the one level there is: Direct3D's sampler defaults,
// which the game never changes.
HRESULT Device::UploadTexture(int textureWidth, int textureHeight, const TexelFormat& format,
                              const BYTE* texels, IDirect3DTexture9** ppTexture) {
    if (textureWidth <= 0 || textureHeight <= 0 || !texels || !ppTexture) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    auto* created = new Texture;
    glGenTextures(1, &created->name);
    glBindTexture(GL_TEXTURE_2D, created->name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, format.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, format.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Rows are packed; GL's default alignment is 4 again afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format.internalFormat, textureWidth, textureHeight, 0, format.format,
                 GL_UNSIGNED_BYTE, texels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    HRESULT hr = UploadResult("a texture");
    glBindTexture(GL_TEXTURE_2D, texture ? texture->name : 0);
    if (FAILED(hr)) {
        glDeleteTextures(1, &created->name);
        delete created;
        return hr;
    }
    *ppTexture = created;
    return D3D_OK;
}

// Wrapping, as Direct3D's sampler does by default. The pixels' unused byte
// goes up as an opaque alpha: OpenGL ES makes an RGB texture from RGB pixels
// only.
HRESULT Device::CreateTexture(int textureWidth, int textureHeight, const BYTE* pixels,
                              IDirect3DTexture9** ppTexture) {
    if (textureWidth <= 0 || textureHeight <= 0 || !pixels) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    std::vector<BYTE> opaque(pixels, pixels + static_cast<size_t>(textureWidth) * textureHeight * 4);
    for (size_t alpha = 3; alpha < opaque.size(); alpha += 4) {
        opaque[alpha] = 0xff;
    }
    return UploadTexture(textureWidth, textureHeight, {GL_RGBA8, GL_RGBA, GL_REPEAT}, opaque.data(),
                         ppTexture);
}

HRESULT CreateTextureFromPixels(IDirect3DDevice9* device, int width, int height, const BYTE* pixels,
                                IDirect3DTexture9** ppTexture) {
    if (!device) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    return static_cast<Device*>(device)->CreateTexture(width, height, pixels, ppTexture);
}
