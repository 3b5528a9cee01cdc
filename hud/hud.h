// What the window shows in front of the game: both scores in the players'
// colours with the multiplier of a chain that is sinking, and a banner while
// the game is paused or over. It reads the game's fields and the session's
// pause flag, nothing more, and draws through D3DX's font. Online, it also
// reads the match's status: the room, the other player, the server. Over it
// all, the in-game menu while it is shown (hud/menu_layout.h).
#pragma once

#include "game/game.h"
#include "online/status.h"
#include "platform/win32.h"

// The text of every element for a game as it stands; an empty string shows
// nothing.
struct HudText {
    char score[2][24];  // player 1's "34  x2" top left, player 2's "x2  21" top right; online, "You  34  x2"
                        // or "x2  21  You" beside this side's own
    char banner[48];    // "Paused", "Player 1 wins 34 : 21", "Draw 21 : 21"
    char hint[48];      // the key for what comes next, under the banner
    char status[80];    // online, bottom left: "Room K7M2QX   You are red   42 ms" (the round trip)
};

HudText ComposeHudText(const Game& game, bool paused);
// Online: the same for the match's game, with the room, the colour of the
// seat played here (g_playerColors) and the round trip, and in the banner
// whatever keeps the game from going on. Watching and in a replay nobody is "You".
HudText ComposeOnlineHudText(const Game& game, const OnlineStatus& online);

// Creates the fonts on the device and draws the HUD over every frame from then
// on while g_bHudShown (session/session.h), laid out in the window's client
// area at its scale there (hud/hud_drawing.h HudScaleFor, the fonts made again
// when a resize or another screen changes it), and the menu over it while it
// is shown (session/in_game_menu.h), with the HUD off too. On failure it says
// so on the console and the game goes on without text.
HRESULT InitHud(HWND hWnd);

// The menu's item under the client-area point (x, y), for the pointer's
// PointAtItem; -1 for none, or while the menu is not shown.
int MenuItemAt(int x, int y);
