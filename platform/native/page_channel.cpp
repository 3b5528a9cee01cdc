#include "platform/page_channel.h"

// A program of its own window has no page to tell.
void TellPageSeated(const PageSeat&) {}

void TellPageWatching(const char*) {}

void TellPageOnlineOver() {}
