#include <algorithm>

#include "protocol/room_code.h"
#include "session/kept_seat.h"
#include "session/in_game_menu.h"
#include "session/mode_switches.h"
#include "session/seat_settings.h"
#include "session/session.h"

namespace {

RoomCode Code(const std::string& text) {
    RoomCode code{};
    std::copy_n(text.begin(), std::min(text.size(), code.size()), code.begin());
    return code;
}

// A room joined by its code may be one this tab held a seat in before the
// page was reloaded: that seat is taken back.
OnlineSettings Seat() {
    const RoomCode join = g_options.join.empty() ? kNoRoomCode : Code(g_options.join);
    OnlineSettings settings = SeatSettings(OnlineServer(), join, g_options.quick, g_options.level);
    if (join != kNoRoomCode && !g_options.quick) settings.keptSeat = LoadKeptSeat(join);
    return settings;
}

}  // namespace

// The one place that asks which mode the command line wants.
bool StartSession(int* exitStatus) {
    if (!g_options.replay.empty()) {
        if (!StartReplay(g_options.replay.c_str())) {
            *exitStatus = 1;
            return false;
        }
    } else if (!g_options.watch.empty()) {
        StartWatching(ServerAt(OnlineServer()), Code(g_options.watch), g_options.saveReplay);
    } else if (g_options.online()) {
        StartOnline(Seat(), {g_options.computer[0], g_options.computer[1]}, g_options.saveReplay);
    } else {
        StartLocalGame(FirstGameSeed());
    }
    if (g_options.menu) OpenMenu(false);
    return true;
}
