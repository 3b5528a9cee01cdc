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
// `resume`: a game goes on under the menu, and its first item returns to it.
void OpenMenu(bool resume);
// A key went down while the menu is shown (session/menu_keys.h).
void TakeMenuKey(WPARAM vk);
// A command from the pointer or a paste while the menu is shown.
void TakeMenuCommand(const MenuCommand& command);
// At the start of the session's turn, between frames: begins the mode the
// menu chose (session/mode_switches.h), or ends the program as closing the
// window does.
void RunMenuChoice();
