// The in-game menu as the session holds it (menu/menu.h): Esc opens it in
// every mode of play, and --menu at start. While it is shown the keys go to
// it alone: the players' commands are none, and P, F2 and F3 do nothing. A
// game on this machine pauses under it; a match online runs on behind it.
// What it changes of the settings is kept and applied at once; a choice
// that leaves the mode now on waits for the next turn (RunMenuChoice),
// since the mode's own key handling must not end the mode under it.
//
// A notice of the session's (menu/notice.h) is shown with
// SessionMenu().ShowNotice(...) and taken away with CloseNotice(); its
// answers (NoticeAnswer) reach RunMenuChoice at the next turn, where a case
// of their own acts on them.
#pragma once

#include "menu/menu.h"
#include "platform/win32.h"

// Made at the first call, from g_settings.
Menu& SessionMenu();
bool MenuShown();
// The main menu has been opened in this run: the menu is where the player
// goes about the program.
bool MenuSeen();
// `resume`: a game goes on under the menu, and its first item returns to it.
void OpenMenu(bool resume);
// A key went down while the menu is shown (session/menu_keys.h). With Ctrl
// held a key does not type (Ctrl+V pastes), nor does a pad's ever: its keys
// move over the page, and its A picks.
void TakeMenuKey(WPARAM vk);
void TakeMenuPadKey(WPARAM vk);

// The pointer, at the item the HUD finds under it (hud/hud.h MenuItemAt; -1
// for none): moved to `at` in the client area over the item, which is marked,
// or clicked on it, which chooses it. Nothing while the menu is not shown.
// The first place the window hears of only says where the pointer rests (a
// window opening under it): the player has not moved it.
void MovePointerOverMenu(POINT at, int item);
void ClickMenuItem(int item);
// The wheel turned by `delta`, WHEEL_DELTA a notch away from the player: a
// list scrolls a row up a notch. What is left over of a notch counts towards the next.
void TurnMenuWheel(int delta);
// The player pasted: the clipboard's text goes to a page that takes text
// (platform/clipboard.h); it is not even read for another.
void PasteIntoMenu();
// At the start of the session's turn, between frames: begins the mode the
// menu chose (session/mode_switches.h), or ends the program as closing the
// window does.
void RunMenuChoice();
