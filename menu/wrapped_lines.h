// Lines of a message cut at blanks so that each fits the menu's width: the
// layer's font draws one line as it is, and a longer one would run off both
// sides of the window.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What the menu's text font fits across the window as it opens (800 pixels),
// and across any other: the HUD's scale keeps the text within the width.
inline constexpr std::size_t kLongestMenuLine = 36;

// Each line cut at its last blank before `longest` characters; a word longer
// than that stands on a line of its own.
std::vector<std::string> WrappedLines(const std::vector<std::string>& lines, std::size_t longest = kLongestMenuLine);
