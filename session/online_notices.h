// Online play's pages (session/online_pages.h) shown in the menu as the
// match goes: each turn, after the mode's, the page the state calls for
// comes by itself, replaces the one shown when the state changes, and goes
// when play goes on. One the player has closed does not come again for the
// same state. They come by themselves only once the menu has been seen in
// this run (--menu, or Esc in a game here): online play begun from the
// command line keeps to its HUD's banners and keys until Esc.
#pragma once

void ShowOnlinePages();
// Esc, the menu closed: online, the page the state calls for, else the one
// that asks to leave; false when the mode is not online play.
bool ShowOnlinePageOnEscape();
// An online page's answer (OnlinePageAnswer), from RunMenuChoice.
void AnswerOnlinePage(int answer);
