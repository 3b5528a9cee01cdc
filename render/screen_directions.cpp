#include "render/screen_directions.h"

#include <cmath>

#include "app/globals.h"
#include "game/direction.h"
#include "render/render.h"

namespace {

// A point of the board's plane in normalised device coordinates, x stretched
// by the aspect so that both axes have the same unit; y downwards.
ScreenVector Project(const D3DXMATRIX& transform, float x, float z, float aspect) {
    const float in[4] = {x, 0.0f, z, 1.0f};
    float out[4] = {};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            out[column] += in[row] * transform.m[row][column];
    const float w = std::fabs(out[3]) > 1e-6f ? out[3] : 1e-6f;
    return {out[0] / w * aspect, -out[1] / w};
}

ScreenVector UnitOrZero(ScreenVector v) {
    const float length = std::hypot(v.x, v.y);
    if (length < 1e-6f) return {0.0f, 0.0f};
    return {v.x / length, v.y / length};
}

}  // namespace

ScreenDirections BoardDirectionsOnScreen(const D3DXVECTOR3& camera, float fov, float aspect) {
    D3DXMATRIX view;
    D3DXMATRIX projection;
    CameraMatrices(camera, fov, aspect, &view, &projection);
    const D3DXMATRIX transform = view * projection;
    // A short step keeps clear of the near plane.
    constexpr float kStep = 0.1f;
    const ScreenVector centre = Project(transform, 0.0f, 0.0f, aspect);
    ScreenDirections directions{};
    for (int direction = UP; direction <= RIGHT; ++direction) {
        float dx = 0.0f;
        float dz = 0.0f;
        DirectionStep(direction, &dx, &dz);
        const ScreenVector end = Project(transform, dx * kStep, dz * kStep, aspect);
        directions[direction] = UnitOrZero({end.x - centre.x, end.y - centre.y});
    }
    return directions;
}

ScreenDirections BoardDirectionsOnScreenNow() {
    return BoardDirectionsOnScreen(g_vCameraPos, g_fFov, g_fAspect);
}
