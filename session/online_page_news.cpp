/*
 * Tells the surrounding page about online play, and only when there is something new. Each Update
 * runs on the latest status, does nothing before the server's welcome, and compares with what was
 * told last; the shared base's destructor reports the end.
 */
#include "session/online_page_news.h"

#include "app/globals.h"
#include "platform/page_channel.h"
#include "render/player_colors.h"
#include "settings/key_names.h"

namespace {

// The arrow keys by their common name, any other four as W A S D reads:
// up, left, down, right.
std::string OnePlayersKeys(const PlayerKeys& keys) {
    if (keys == kDefaultKeys[0]) return "arrow keys";
    std::string text;
    for (const int code : {keys.up, keys.left, keys.down, keys.right}) {
        if (!text.empty()) text += ' ';
        // A key without a name shows as a question mark, so four keys are still listed.
        text += KeyName(code).value_or("?");
    }
    return text;
}

}  // namespace

std::string SeatKeysText(const PlayerKeys (&keys)[2]) {
    return OnePlayersKeys(keys[0]) + " or " + OnePlayersKeys(keys[1]);
}

OnlinePageNews::~OnlinePageNews() { TellPageOnlineOver(); }

void SeatPageNews::Update(const OnlineStatus& online) {
    if (!online.welcomed) return;
    // Room ABCDEF, seat 1, in a quick match gives ABCDEF1q; a change in any part tells the page
    // again.
    const std::string now = std::string(online.code) + char('0' + online.seat) + (online.quick ? "q" : "");
    if (now == told_) return;
    told_ = now;
    const std::string keys = SeatKeysText(g_playerKeys);
    // The keys' text is a local, so its pointer holds only during this call.
    TellPageSeated({.code = online.code,
                    .seat = online.seat,
                    .lasting = !online.quick,
                    .invite = online.seat == 0 && !online.quick,
                    .colour = g_playerColors[online.seat].name,
                    .keys = keys.c_str()});
}

void WatchingPageNews::Update(const OnlineStatus& online) {
    if (told_ || !online.welcomed) return;
    told_ = true;
    TellPageWatching(online.code);
}
