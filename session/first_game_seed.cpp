/*
 * Prefers the seed from the options to the clock's.
 */
#include <ctime>

#include "session/session.h"

unsigned FirstGameSeed() { return g_options.seed.value_or(static_cast<unsigned>(std::time(nullptr))); }
