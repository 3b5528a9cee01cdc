// Reads text off a picture the way a player would, for the tests: the pixels
// of one colour are cut into letters, and each letter is told by its shape
// among the glyphs of the executable's raster fonts.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d9.h"

// The lines of text in the region (left and top in, right and bottom out) of a
// picture of width x height pixels, rows top first: letters drawn in the ink
// colour, lines top to bottom joined by '\n', words by one blank; a letter it
// cannot tell is '?', and a capital I after a letter or before a small one
// is an l. An empty string when nothing there has the ink's colour.
std::string ReadScreenText(const std::vector<D3DCOLOR>& pixels, int width, int height, const RECT& region,
                           D3DCOLOR ink);
