#include "platform/page_channel.h"

#include <emscripten.h>

EM_JS(void, DispatchOnlineNews, (const char* what, const char* code, int seat, int lasting, int invite,
                                 const char* colour, const char* keys), {
    const detail = {what: UTF8ToString(what)};
    if (code) detail.code = UTF8ToString(code);
    if (colour) {
        detail.seat = seat;
        detail.lasting = !!lasting;
        detail.invite = !!invite;
        detail.colour = UTF8ToString(colour);
        detail.keys = UTF8ToString(keys);
    }
    if (Module.canvas) Module.canvas.dispatchEvent(new CustomEvent("rolvo-online", {detail}));
});

void TellPageSeated(const PageSeat& seat) {
    DispatchOnlineNews("seat", seat.code, seat.seat, seat.lasting, seat.invite, seat.colour, seat.keys);
}

void TellPageWatching(const char* code) { DispatchOnlineNews("watching", code, 0, 0, 0, nullptr, nullptr); }

void TellPageOnlineOver() { DispatchOnlineNews("over", nullptr, 0, 0, 0, nullptr, nullptr); }
