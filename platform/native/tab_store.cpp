#include "platform/tab_store.h"

// A program started again is a new program: it finds nothing of the last.
bool LoadTabText(size_t, std::string*) { return false; }

void SaveTabText(std::string_view) {}

void ForgetTabText() {}
