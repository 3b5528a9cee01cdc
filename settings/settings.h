// What the player chooses and the program keeps between runs, as one plain
// record. Its defaults are the program as it plays without a settings file.
//
// At start the program applies the server of online play and the computer's
// level (session/session.h), and the keys, the sound, the colours, the HUD
// and the full screen (session/apply_settings.h), which the in-game menu
// applies again as it changes them.
#pragma once

#include <string>

#include "online/server_address.h"

// The computer's strengths, from a beginner's up.
constexpr int kLowestComputerLevel = 1;
constexpr int kHighestComputerLevel = 3;
constexpr int kDefaultComputerLevel = 2;

constexpr int kHighestVolume = 100;

// One player's keys by Windows virtual-key code, in the order of priority the
// game reads them: the first held key decides.
struct PlayerKeys {
    int up;
    int down;
    int left;
    int right;
    bool operator==(const PlayerKeys&) const = default;
};

// Player 1 on the arrow keys, player 2 on W, S, A and D.
inline constexpr PlayerKeys kDefaultKeys[2] = {{0x26, 0x28, 0x25, 0x27}, {'W', 'S', 'A', 'D'}};

enum class PlayerColours {
    standard,     // red and blue
    colourBlind,  // a pair the common colour blindnesses still tell apart
};

struct Settings {
    PlayerKeys keys[2] = {kDefaultKeys[0], kDefaultKeys[1]};
    bool sound = true;
    int volume = kHighestVolume;  // 0 to kHighestVolume
    std::string server = kDefaultServer;
    bool fullScreen = false;
    PlayerColours colours = PlayerColours::standard;
    bool hud = true;
    bool touchPad = false;  // the on-screen pad's arrows, for fingers
    int computerLevel = kDefaultComputerLevel;
    std::string roomCode;  // the last typed, in capitals; empty while none was

    bool operator==(const Settings&) const = default;
};
