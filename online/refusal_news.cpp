/*
 * Chooses the player's line for a refusal: reasons with words of their own first, then ErrorText
 * below ERR_REASON_COUNT, and from there up the bare number, so an unknown reason is still told.
 */
#include "online/refusal_news.h"

#include "online/status.h"
#include "protocol/messages.h"

void TellRefusal(const News& news, int reason, bool hadRoom, const char* code) {
    if (reason == ERR_UNKNOWN_ROOM && hadRoom)
        news("The server no longer has room %s", code);
    else if (reason == ERR_UNKNOWN_ROOM)
        news("The server has no room %s", code);
    else if (reason == ERR_QUICK_UNAVAILABLE)
        news("%s", kQuickUnavailable);
    else if (reason < ERR_REASON_COUNT)
        news("The server refused: %s", ErrorText(reason));
    else
        news("The server refused: reason %d", reason);
}
