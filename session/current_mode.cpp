/*
 * Holds the owning pointer to the mode now on.
 */
#include "session/current_mode.h"

std::unique_ptr<PlayMode> g_currentMode;
