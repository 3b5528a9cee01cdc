// What the menu shows now, for drawing: the drawing decides the look.
#pragma once

#include <string>
#include <vector>

struct MenuView {
    std::string title{};
    std::vector<std::string> items{};
    int chosen = -1;  // the marked item; -1 for none
    int top = 0;      // the first item shown, when the list is longer than the screen
    // More than one: the items are a picker for the large text, a grid of
    // this many columns (menu/grid.h), with room kept for that text.
    int columns = 1;
    std::string large{};               // a code shown big, or the text being typed; empty for none
    std::vector<std::string> lines{};  // messages: why something was refused, what is waited for
    std::string help{};                // the keys of this page, at the bottom
};
