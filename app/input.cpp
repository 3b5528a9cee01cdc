#include "app/app.h"

#include <cstdio>

#include "app/touch_input.h"
#include "session/in_game_menu.h"
#include "settings/settings.h"

namespace {

constexpr float kCameraStep = 0.1f;
constexpr float kFovStep = 0.01f;

// In order of priority: the first held key decides.
int CommandFromKeys(const int (&held)[256], const PlayerKeys& keys) {
    const struct {
        int vk;
        Direction command;
    } commands[] = {{keys.up, UP}, {keys.down, DOWN}, {keys.left, LEFT}, {keys.right, RIGHT}};
    for (const auto& key : commands) {
        if (held[key.vk]) return key.command;
    }
    return NONE;
}

// Steps are per idle turn, in single precision, so the camera's speed follows the frame rate.
void MoveCamera(int vk, float& coordinate, float step) {
    if (!g_keys[vk]) return;
    std::printf("Camera moving to %f,%f,%f\n", g_vCameraPos.x, g_vCameraPos.y, g_vCameraPos.z);
    coordinate += step;
}

// The keyboard's keys are the player's own choice; a seat's pad always steers
// it too, with the keys it posts (the defaults), so that keys chosen for the
// keyboard never cut a pad off, and so do the fingers on the screen. The
// keyboard comes first, then the pad.
int SeatCommand(int seat) {
    const int typed = CommandFromKeys(g_keys, g_playerKeys[seat]);
    if (typed != NONE) return typed;
    const int padded = CommandFromKeys(g_padKeys, kDefaultKeys[seat]);
    return padded != NONE ? padded : TouchCommand(seat);
}

}  // namespace

void ProcessInput() {
    // The menu takes the keys: nobody moves, and the camera stays.
    if (MenuShown()) {
        for (int i = 0; i < g_numPlayers && i < 2; ++i)
            g_pGame->players[i].command = NONE;
        return;
    }
    g_pGame->players[0].command = SeatCommand(0);
    if (g_numPlayers > 1) g_pGame->players[1].command = SeatCommand(1);

    MoveCamera('I', g_vCameraPos.y, kCameraStep);
    MoveCamera('K', g_vCameraPos.y, -kCameraStep);
    MoveCamera('J', g_vCameraPos.x, -kCameraStep);
    MoveCamera('L', g_vCameraPos.x, kCameraStep);
    MoveCamera('Y', g_vCameraPos.z, kCameraStep);
    MoveCamera('H', g_vCameraPos.z, -kCameraStep);
    if (g_keys['M']) g_fFov += kFovStep;
    if (g_keys['N']) g_fFov -= kFovStep;
}
