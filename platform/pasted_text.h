// The rule for what a paste gives, the same on every backend (pasted_text.cpp);
// each backend's clipboard module reads the raw text.
#pragma once

#include <string>
#include <string_view>

// The raw text of a paste as ReadPastedText gives it (see clipboard.h).
std::string PastedTextFrom(std::string_view raw);
