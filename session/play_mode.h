// A mode of play: what the session does around the game while that mode is
// on (a game on this machine, a seat in a room online, watching a room, a
// replay played back). The session turns the mode now on through this and
// nothing else, so that a menu can leave one mode for another while the
// program runs (session/mode_switches.h).
#pragma once

#include "game/game.h"
#include "online/status.h"
#include "platform/win32.h"

class PlayMode {
public:
    virtual ~PlayMode() = default;

    // After the keyboard mapping and before the update: the commands of the
    // players this mode steers, and the ticks the time since the last turn
    // makes due.
    virtual void TakeTurn() = 0;
    // A key went down (not an auto-repeat).
    virtual void OnKey(WPARAM vk) = 0;
    // The menu is shown over the mode, or taken away (session/in_game_menu.h).
    // A match online runs on behind it.
    virtual void OnMenu(bool) {}
    // What the game's update gets of the milliseconds since the previous idle turn.
    virtual DWORD GameElapsed(DWORD elapsed) const = 0;
    // Where the match stands, for the HUD; null for a game on this machine.
    virtual const OnlineStatus* Status() const = 0;
    // The mode is left: what it says at its end is said, its room left, its
    // replay written.
    virtual void End() = 0;
    // The game the shell's g_pGame points at while this mode is on: the same
    // object from the mode's start to its end.
    virtual Game& game() = 0;
};
