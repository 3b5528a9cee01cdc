/*
 * Gathers textured quads so that many reach the device in one call. Between Begin and End, Next
 * hands out room in a vertex array of fixed size and counts the quad in the current run; Flush
 * draws what has gathered and starts over. D3DXCreateSprite has the device prepare for these draws
 * first and makes no sprite if that fails.
 */
#include "platform/d3dx9_internal.h"

namespace {

constexpr int kVerticesPerQuad = 6;

}  // namespace

Sprite::Sprite(Device* device)
    : device_(device), vertices_(static_cast<size_t>(Device::kScreenQuadsPerDraw) * kVerticesPerQuad) {
    runs_.reserve(kRuns);
}

HRESULT Sprite::Begin(DWORD Flags) {
    if (begun_) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    if (Flags != D3DXSPRITE_ALPHABLEND) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_NOT_SUPPORTED);
    }
    begun_ = true;
    drawn_ = D3D_OK;
    return D3D_OK;
}

HRESULT Sprite::End() {
    if (!begun_) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    Flush();
    begun_ = false;
    return drawn_;
}

unsigned long Sprite::Release() {
    delete this;
    return 0;
}

// The caller must fill the six vertices before calling again, since the next call may draw them
// and reuse their place.
ScreenVertex* Sprite::Next(IDirect3DTexture9* texture) {
    const bool newRun = runs_.empty() || runs_.back().texture != texture;
    if (quads_ == Device::kScreenQuadsPerDraw || (newRun && runs_.size() == kRuns)) {
        Flush();
    }
    // Asked again because Flush may have emptied the list, and then even an unchanged texture
    // needs a new run.
    if (runs_.empty() || runs_.back().texture != texture) {
        runs_.push_back({texture, 0});
    }
    ++runs_.back().quads;
    return &vertices_[static_cast<size_t>(quads_++) * kVerticesPerQuad];
}

// A failed draw loses its quads; End reports it.
void Sprite::Flush() {
    if (quads_ > 0) {
        const HRESULT hr =
            device_->DrawScreenQuads(vertices_.data(), runs_.data(), static_cast<int>(runs_.size()));
        if (FAILED(hr)) {
            drawn_ = hr;
        }
    }
    quads_ = 0;
    runs_.clear();
}

HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite) {
    if (!pDevice || !ppSprite) {
        return D3D9Fail(D3DERR_INVALIDCALL, ERROR_INVALID_PARAMETER);
    }
    auto* device = static_cast<Device*>(pDevice);
    const HRESULT hr = device->PrepareScreenQuads();
    if (FAILED(hr)) {
        return hr;
    }
    *ppSprite = new Sprite(device);
    return D3D_OK;
}
