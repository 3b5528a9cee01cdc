// The program-wide state that the shell and the renderer share. A library of
// its own, so that each links it without linking the other.
#include <numbers>

#include "app/globals.h"

Game* g_pGame;
int g_numPlayers;
DWORD g_lastTime;
int g_keys[256];
int g_padKeys[256];
PlayerKeys g_playerKeys[2] = {kDefaultKeys[0], kDefaultKeys[1]};
float g_fAspect = 1.0f;
D3DXVECTOR3 g_vCameraPos(5.0f, 5.0f, -5.0f);
float g_fFov = std::numbers::pi_v<float> / 4;
