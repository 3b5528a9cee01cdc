// One short text kept for the browser's tab, through a reload and no longer,
// for what only that tab should find again (the seat it held in a room).
// Windows had no tabs; this is an interface of our own.
//
// Implements: loading the text, replacing it, forgetting it.
// Leaves out: keys of their own, more than one text, any promise that it
//   is kept (a browser may refuse to keep it).
// Differs between backends: in the browser it is sessionStorage under one
//   key; natively a program started again is a new program, and nothing is
//   kept: loading finds nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// False when nothing is kept; else *text holds at most maxBytes of it.
bool LoadTabText(size_t maxBytes, std::string* text);
void SaveTabText(std::string_view text);
void ForgetTabText();
