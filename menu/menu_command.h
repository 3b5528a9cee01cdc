// What a player does to the menu, whatever the device: the session turns keys
// (a pad's too), the pointer and the wheel into these.
#pragma once

#include <string_view>
#include <variant>

enum class MenuKey { up, down, left, right, choose, back, erase };

// A letter or digit on a page that takes text.
struct TypedChar {
    char c;
};
// Text from the clipboard, as hostile as any: the page bounds and checks it.
struct PastedText {
    std::string_view text;
};
// A pointer at an item (its index among the page's items, as MenuView lists
// them): the item becomes the chosen one and is chosen.
struct PointAtItem {
    int item;
};
// A pointer moved over an item: it becomes the chosen one, and is not chosen yet.
struct HoverOverItem {
    int item;
};
// The wheel: rows up (negative) or down.
struct ScrollBy {
    int rows;
};
// A key pressed while the menu waits for a player's new key (Menu::WaitsForKey),
// by its Windows virtual-key code.
struct NewKey {
    int vk;
};

using MenuCommand =
    std::variant<MenuKey, TypedChar, PastedText, PointAtItem, HoverOverItem, ScrollBy, NewKey>;
