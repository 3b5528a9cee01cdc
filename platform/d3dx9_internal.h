// The objects behind the D3DX interfaces that the d3dx9_*.cpp files share;
// nothing outside platform/ includes this.
#pragma once

#include <vector>

#include "platform/d3d9_internal.h"
#include "platform/d3dx9.h"

// D3DX's sprite: quads gathered in the order they come, a run for each change
// of texture, all made ready when it is created and drawn by the device at
// End, or sooner when it is full.
class Sprite final : public ID3DXSprite {
public:
    explicit Sprite(Device* device);

    HRESULT Begin(DWORD Flags) override;
    HRESULT End() override;
    unsigned long Release() override;

    bool Begun() const { return begun_; }
    // The six vertices of the next quad drawn with this texture.
    ScreenVertex* Next(IDirect3DTexture9* texture);

private:
    static constexpr int kRuns = 32;

    void Flush();

    Device* device_;
    std::vector<ScreenVertex> vertices_;
    std::vector<ScreenRun> runs_;
    int quads_ = 0;
    bool begun_ = false;
    HRESULT drawn_ = D3D_OK;  // what the draws since Begin came to
};
