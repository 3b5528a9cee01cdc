#include <algorithm>
#include <cstdio>

#include "app/globals.h"
#include "game/constants.h"
#include "game/game.h"
#include "render/failure_box.h"
#include "render/render.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kNearPlane = 1.0f;
constexpr float kFarPlane = 100.0f;
// The field-of-view keys have no bounds; the projection flips over at 0 and
// collapses at pi, so it stops just short of both.
constexpr float kMinFov = 0.01f;
constexpr float kMaxFov = kPi - 0.01f;

struct Turn {
    char axis;  // 'X', 'Y', 'Z', or 0 for no turn
    float angle;
};

// R(o) = first turn, then second; with the cube's face layout each row puts
// the faces where the game's orientation table has them.
const Turn kOrientations[24][2] = {
    {{'X', -kHalfPi}, {'Y', kPi}},
    {{'Z', -kHalfPi}, {'X', -kHalfPi}},
    {{'X', -kHalfPi}, {}},
    {{'Z', kHalfPi}, {'X', -kHalfPi}},
    {{'X', kHalfPi}, {'Z', -kHalfPi}},
    {{'Z', -kHalfPi}, {}},
    {{'X', -kHalfPi}, {'Z', -kHalfPi}},
    {{'X', kPi}, {'Z', -kHalfPi}},
    {{'Y', kPi}, {}},
    {{'Y', -kHalfPi}, {}},
    {{}, {}},
    {{'Y', kHalfPi}, {}},
    {{'X', kPi}, {}},
    {{'X', kPi}, {'Y', kHalfPi}},
    {{'X', kPi}, {'Y', kPi}},
    {{'X', kPi}, {'Y', -kHalfPi}},
    {{'X', kHalfPi}, {'Z', kHalfPi}},
    {{'X', kPi}, {'Z', kHalfPi}},
    {{'X', -kHalfPi}, {'Z', kHalfPi}},
    {{'Z', kHalfPi}, {}},
    {{'X', kHalfPi}, {}},
    {{'X', kHalfPi}, {'Y', kHalfPi}},
    {{'X', kHalfPi}, {'Y', kPi}},
    {{'X', kHalfPi}, {'Y', -kHalfPi}},
};

D3DXMATRIX TurnMatrix(const Turn& turn) {
    D3DXMATRIX matrix;
    switch (turn.axis) {
        case 'X':
            return *D3DXMatrixRotationX(&matrix, turn.angle);
        case 'Y':
            return *D3DXMatrixRotationY(&matrix, turn.angle);
        case 'Z':
            return *D3DXMatrixRotationZ(&matrix, turn.angle);
        default:
            return *D3DXMatrixIdentity(&matrix);
    }
}

// How far a move is along, 0 at its start and 1 at its end.
float MoveFraction(unsigned int elapsed) {
    return elapsed / static_cast<float>(kMoveMs);
}

void PreMultiply(const D3DXMATRIX& local, D3DXMATRIX* pMatrix) {
    *pMatrix = local * *pMatrix;
}

void ApplyOffset(int direction, unsigned int elapsed, float h, D3DXMATRIX* pMatrix) {
    float s = MoveFraction(elapsed);
    float dx, dz;
    DirectionStep(direction, &dx, &dz);
    D3DXMATRIX offset;
    PreMultiply(*D3DXMatrixTranslation(&offset, dx * s, h, dz * s), pMatrix);
}

// The height of what a walker stands on: the ground, a die at rest, or the
// top of a sinking or rising die. Off the board there is only the ground.
float SurfaceHeight(int x, int y) {
    if (x < 0 || y < 0 || x >= g_pGame->boardSize || y >= g_pGame->boardSize) {
        return 0.0f;
    }
    const Cell& cell = g_pGame->board[x][y];
    switch (cell.state) {
        case FREE:
            return 0.0f;
        case OCCUPIED:
            return 1.0f;
        default:
            return cell.height;
    }
}

}  // namespace

void DirectionStep(int direction, float* dx, float* dz) {
    *dx = direction == RIGHT ? 1.0f : direction == LEFT ? -1.0f : 0.0f;
    *dz = direction == UP ? 1.0f : direction == DOWN ? -1.0f : 0.0f;
}

void CameraMatrices(const D3DXVECTOR3& camera, float fov, float aspect, D3DXMATRIX* view, D3DXMATRIX* projection) {
    // Always at the centre of the board's top surface.
    D3DXVECTOR3 vLookatPt(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 vUpVec(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(view, &camera, &vLookatPt, &vUpVec);
    D3DXMatrixPerspectiveFovLH(projection, std::clamp(fov, kMinFov, kMaxFov), aspect, kNearPlane, kFarPlane);
}

void SetCameraMatrices() {
    D3DXMATRIXA16 matWorld;
    D3DXMatrixIdentity(&matWorld);
    if (g_pd3dDevice->SetTransform(D3DTS_WORLD, &matWorld) != D3D_OK) {
        ShowFailureBox("SetTransform( D3DTS_WORLD...) failed");
    }
    D3DXMATRIXA16 matView;
    D3DXMATRIXA16 matProj;
    CameraMatrices(g_vCameraPos, g_fFov, g_fAspect, &matView, &matProj);
    g_pd3dDevice->SetTransform(D3DTS_VIEW, &matView);
    g_pd3dDevice->SetTransform(D3DTS_PROJECTION, &matProj);
}

D3DXMATRIX* OrientationMatrix(D3DXMATRIX* pOut, int orientation) {
    const Turn* turns = kOrientations[orientation];
    *pOut = TurnMatrix(turns[0]);
    if (turns[1].axis) {
        *pOut *= TurnMatrix(turns[1]);
    }
    return pOut;
}

HRESULT DrawCube(int orientation, const D3DXMATRIX* pPlacement) {
    D3DXMATRIX world;
    OrientationMatrix(&world, orientation);
    world *= *pPlacement;
    g_pd3dDevice->SetTransform(D3DTS_WORLD, &world);
    if (g_pd3dDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 24, 0, 12) != D3D_OK) {
        printf("DrawCube failed: %i\n", static_cast<int>(GetLastError()));
    }
    return S_OK;
}

// The walker is over the cell it leaves for the first half of the move and
// over the one it enters from then on.
int ApplyWalkOffset(int direction, unsigned int elapsed, int x, int y, D3DXMATRIX* pMatrix) {
    if (elapsed >= kMoveMs / 2) {
        float dx, dz;
        DirectionStep(direction, &dx, &dz);
        x += static_cast<int>(dx);
        y -= static_cast<int>(dz);
    }
    ApplyOffset(direction, elapsed, SurfaceHeight(x, y), pMatrix);
    return 0;
}

// The rider stays on the die's highest edge: 1 at rest, sqrt(2) with the die
// on its edge halfway, joined by a parabola.
int ApplyRideOffset(int direction, unsigned int elapsed, D3DXMATRIX* pMatrix) {
    float s = MoveFraction(elapsed);
    float h = static_cast<float>(1.0 - (s - 1.0) * s * 1.656854249);
    ApplyOffset(direction, elapsed, h, pMatrix);
    return 0;
}

// Tips the die over its bottom edge on the side of the direction.
int ApplyRollTransform(int direction, unsigned int elapsed, D3DXMATRIX* pMatrix) {
    float a = MoveFraction(elapsed) * kHalfPi;
    float dx, dz;
    DirectionStep(direction, &dx, &dz);
    if (dx == 0.0f && dz == 0.0f) {
        return 0;
    }
    // About the bottom edge on that side, at (dx / 2, -0.5, dz / 2) from the centre.
    D3DXMATRIX toPivot, rotation, back;
    D3DXMatrixTranslation(&toPivot, -0.5f * dx, 0.5f, -0.5f * dz);
    D3DXMatrixTranslation(&back, 0.5f * dx, -0.5f, 0.5f * dz);
    if (dz != 0.0f) {
        D3DXMatrixRotationX(&rotation, dz * a);
    } else {
        D3DXMatrixRotationZ(&rotation, -dx * a);
    }
    PreMultiply(toPivot * rotation * back, pMatrix);
    return 0;
}

int ApplySlideOffset(int direction, unsigned int elapsed, D3DXMATRIX* pMatrix) {
    ApplyOffset(direction, elapsed, 0.0f, pMatrix);
    return 0;
}

// Turns the model's +z side toward the direction.
int ApplyFacing(int direction, D3DXMATRIX* pMatrix) {
    D3DXMATRIX turn;
    switch (direction) {
        case DOWN:
            D3DXMatrixRotationY(&turn, kPi);
            break;
        case LEFT:
            D3DXMatrixRotationY(&turn, -kHalfPi);
            break;
        case RIGHT:
            D3DXMatrixRotationY(&turn, kHalfPi);
            break;
        default:
            return 0;
    }
    PreMultiply(turn, pMatrix);
    return 0;
}
