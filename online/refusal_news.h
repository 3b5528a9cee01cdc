// The server's ERROR to a side of online play, in words for its player.
#pragma once

#include "online/news.h"

// `reason` is an ErrorReason, or one a newer server may add; `hadRoom`: the
// side was in room `code` already.
void TellRefusal(const News& news, int reason, bool hadRoom, const char* code);
