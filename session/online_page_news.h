// What the page the program runs in hears of online play
// (platform/page_channel.h): a seat, once the server gives it, with the
// colour and the keys that steer it here; watching; the end of online play.
#pragma once

#include <string>

#include "online/status.h"
#include "settings/settings.h"

// The keys that steer a seat online, as the page says them: both players'
// keys of the settings applied steer it ("arrow keys or W A S D").
std::string SeatKeysText(const PlayerKeys (&keys)[2]);

// Ends with the page told that online play is over.
class OnlinePageNews {
public:
    OnlinePageNews(const OnlinePageNews&) = delete;
    OnlinePageNews& operator=(const OnlinePageNews&) = delete;

protected:
    OnlinePageNews() = default;
    ~OnlinePageNews();
};

// The page is told of the seat the status holds, again whenever it changes
// (a quick match's waiting room left for the partner's).
class SeatPageNews : private OnlinePageNews {
public:
    void Update(const OnlineStatus& online);

private:
    std::string told_;  // the room, seat and request last told
};

// Watching: the room, once welcomed.
class WatchingPageNews : private OnlinePageNews {
public:
    void Update(const OnlineStatus& online);

private:
    bool told_ = false;
};
