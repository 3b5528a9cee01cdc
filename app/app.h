// The application shell: entry point, window procedure and keyboard mapping,
// and the program-wide state they share with the renderer.
#pragma once

#include "game/game.h"
#include "platform/d3dx9.h"
#include "platform/win32.h"

extern Game* g_pGame;
extern int g_numPlayers;
extern DWORD g_lastTime;  // clock reading at the start of the previous idle turn
extern int g_keys[256];   // by virtual-key code: 1 while held
extern float g_fAspect;   // client width / height, from the last WM_SIZE
extern D3DXVECTOR3 g_vCameraPos;
extern float g_fFov;  // vertical field of view, radians

// WinMain, the entry point, is declared by platform/win32.h.
LRESULT WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Writes the players' commands from the held keys and moves the camera.
void ProcessInput();
