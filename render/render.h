// The renderer: the Direct3D device with its states and light, the cube mesh
// with the dice texture, the camera, and the transforms that place, turn and
// animate a die. Everything in the scene is the one cube under some matrix.
#pragma once

#include "platform/d3d9.h"
#include "platform/d3dx9.h"

struct CubeVertex {
    float x, y, z;  // model space, the cube 1 unit on a side around the origin
    float tu, tv;   // tu left to right, tv top to bottom across the dice bitmap
};

inline constexpr DWORD D3DFVF_CUBEVERTEX = D3DFVF_XYZ | D3DFVF_TEX1;

extern IDirect3D9* g_pD3D;
extern IDirect3DDevice9* g_pd3dDevice;
extern IDirect3DTexture9* g_pTexture;
extern IDirect3DVertexBuffer9* g_pVB;
extern IDirect3DIndexBuffer9* g_pIB;

// Start-up, once each: S_OK, or E_FAIL after a message box naming the cause.
HRESULT InitD3D(HWND hWnd);
HRESULT InitGeometry();

// World (identity), view and projection of this frame, from the camera globals.
void SetCameraMatrices();
// The world axis a direction points along: UP +z, DOWN -z, LEFT -x, RIGHT +x.
void DirectionStep(int direction, float* dx, float* dz);
// The view and projection of a camera at `camera` looking at the board's
// centre, with the field of view `fov` (radians, kept short of 0 and pi) at
// the width / height `aspect`.
void CameraMatrices(const D3DXVECTOR3& camera, float fov, float aspect, D3DXMATRIX* view, D3DXMATRIX* projection);

// Draws the die model turned to orientation (0 to 23) and then placed by
// *pPlacement, with the current material. Always S_OK.
HRESULT DrawCube(int orientation, const D3DXMATRIX* pPlacement);
// The turn DrawCube gives an orientation: the die model's faces come to lie
// where the game's orientation table puts them.
D3DXMATRIX* OrientationMatrix(D3DXMATRIX* pOut, int orientation);

// The animation of a move, elapsed ms into it (of kMoveMs): each replaces *pMatrix
// by L * *pMatrix, its own transform L acting on the model first. They return
// 0, which nobody reads.
int ApplyWalkOffset(int direction, unsigned int elapsed, int x, int y, D3DXMATRIX* pMatrix);
int ApplyRideOffset(int direction, unsigned int elapsed, D3DXMATRIX* pMatrix);
int ApplyRollTransform(int direction, unsigned int elapsed, D3DXMATRIX* pMatrix);
int ApplySlideOffset(int direction, unsigned int elapsed, D3DXMATRIX* pMatrix);
int ApplyFacing(int direction, D3DXMATRIX* pMatrix);

// Draws one frame of the game and starts the sounds the game has queued.
void Render();

// Drawn over the finished scene, before it ends, when set: what the window
// shows in front of the game, such as the scores. Null draws the game alone.
extern void (*g_pfnDrawOverlay)();
