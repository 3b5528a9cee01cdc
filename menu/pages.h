// The menu's pages, each made when it is opened.
#pragma once

#include <memory>

#include "menu/list_page.h"

inline constexpr char kResume[] = "Resume";
// Short, for one line of the big letters across a small window.
inline constexpr char kMoveHelp[] = "Enter: go   Esc: back";

// `resume`: a game waits under the menu, and the first item goes back to it.
std::unique_ptr<MenuPage> MakeMainPage(const MenuContext& context, bool resume);
std::unique_ptr<MenuPage> MakeOnlinePage(const MenuContext& context);
std::unique_ptr<MenuPage> MakeReplaysPage(const MenuContext& context);
std::unique_ptr<MenuPage> MakeSettingsPage(const MenuContext& context);

// An item that opens another page.
ListItem OpensPage(std::string text, std::unique_ptr<MenuPage> (*make)(const MenuContext&));
// An item whose text is fixed and whose choice is `choice`.
ListItem Chooses(std::string text, MenuChoice choice);
