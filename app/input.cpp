#include "app/app.h"

#include <cstdio>

namespace {

struct KeyCommand {
    int vk;
    Direction command;
};

// In order of priority: the first held key decides.
constexpr KeyCommand kPlayer1Keys[] = {{VK_UP, UP}, {VK_DOWN, DOWN}, {VK_LEFT, LEFT}, {VK_RIGHT, RIGHT}};
constexpr KeyCommand kPlayer2Keys[] = {{'W', UP}, {'S', DOWN}, {'A', LEFT}, {'D', RIGHT}};

constexpr float kCameraStep = 0.1f;
constexpr float kFovStep = 0.01f;

int CommandFromKeys(const KeyCommand (&keys)[4]) {
    for (const KeyCommand& key : keys) {
        if (g_keys[key.vk]) return key.command;
    }
    return NONE;
}

// Steps are per idle turn, in single precision, so the camera's speed follows the frame rate.
void MoveCamera(int vk, float& coordinate, float step) {
    if (!g_keys[vk]) return;
    std::printf("Camera moving to %f,%f,%f\n", g_vCameraPos.x, g_vCameraPos.y, g_vCameraPos.z);
    coordinate += step;
}

}  // namespace

void ProcessInput() {
    g_pGame->players[0].command = CommandFromKeys(kPlayer1Keys);
    if (g_numPlayers > 1) g_pGame->players[1].command = CommandFromKeys(kPlayer2Keys);

    MoveCamera('I', g_vCameraPos.y, kCameraStep);
    MoveCamera('K', g_vCameraPos.y, -kCameraStep);
    MoveCamera('J', g_vCameraPos.x, -kCameraStep);
    MoveCamera('L', g_vCameraPos.x, kCameraStep);
    MoveCamera('Y', g_vCameraPos.z, kCameraStep);
    MoveCamera('H', g_vCameraPos.z, -kCameraStep);
    if (g_keys['M']) g_fFov += kFovStep;
    if (g_keys['N']) g_fFov -= kFovStep;
}
