// The program-wide state that the shell shares with the renderer, the HUD and
// the session: the game being played, the held keys, the window's shape and
// the camera. Those modules read these and nothing else of the shell.
#pragma once

#include "game/game.h"
#include "platform/d3dx9.h"
#include "platform/win32.h"
#include "settings/settings.h"

extern Game* g_pGame;
extern int g_numPlayers;
extern DWORD g_lastTime;  // clock reading at the start of the previous idle turn
extern int g_keys[256];   // by virtual-key code: 1 while held on the keyboard
extern int g_padKeys[256];  // the same for the keys the pads post (platform/win32.h)
extern PlayerKeys g_playerKeys[2];  // the keyboard's keys of each player, as the settings applied have them
extern float g_fAspect;   // client width / height, from the last WM_SIZE
extern D3DXVECTOR3 g_vCameraPos;
extern float g_fFov;  // vertical field of view, radians
