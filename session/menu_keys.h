// The keys as the menu's commands (menu/menu_command.h): the arrows and
// W A S D move, Enter and a pad's A choose, Esc and a pad's B go back,
// Backspace erases. On a page that takes text, letters, digits and the
// marks of an address type instead; while the menu waits for a player's new
// key, every key but Esc is that key.
#pragma once

#include <optional>

#include "menu/menu_command.h"
#include "platform/win32.h"

std::optional<MenuCommand> MenuCommandForKey(WPARAM vk, bool takesText, bool waitsForKey);
