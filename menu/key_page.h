// Waiting for a player's new key for one direction: the next key pressed is
// it, unless the other player already has it (refused with a word naming
// whose it is; the same player's other directions too) or the key has no name a settings file could keep.
// Back (Esc) leaves the key as it was.
#pragma once

#include "menu/menu_page.h"

// A player's four keys by direction, in the order PlayerKeys holds them.
inline constexpr int PlayerKeys::*kDirectionKeys[] = {&PlayerKeys::up, &PlayerKeys::down, &PlayerKeys::left,
                                                      &PlayerKeys::right};
inline constexpr const char* kDirectionNames[] = {"Up", "Down", "Left", "Right"};

class KeyPage final : public MenuPage {
public:
    KeyPage(int player, int direction) : player_(player), direction_(direction) {}

    MenuView View() const override;
    PageStep Take(const MenuCommand& command, MenuContext& context) override;
    bool WaitsForKey() const override { return true; }

private:
    const int player_;
    const int direction_;
    std::string message_;
};
