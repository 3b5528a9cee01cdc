/*
 * Reads the current mode's match status, or null without a mode.
 */
#include "session/current_mode.h"
#include "session/session.h"

const OnlineStatus* OnlineStatusNow() { return g_currentMode ? g_currentMode->Status() : nullptr; }
