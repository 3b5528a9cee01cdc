#include <cstdio>

#include "hud/hud.h"
#include "online/dead_end.h"
#include "protocol/messages.h"
#include "render/player_colors.h"

namespace {

constexpr char kComputerKey[] = "F3: play on against the computer";
constexpr char kYou[] = "You";

template <size_t size, typename... Values>
void Put(char (&field)[size], const char* format, Values... values) {
    std::snprintf(field, size, format, values...);
}

// What keeps the match from going on, in the banner and the line under it;
// false when nothing does. An end of online play says its dead end's title.
bool Obstacle(const OnlineStatus& online, HudText& text) {
    if (online.computerSeat || online.replay || online.end == END_ROOM_ENDED) return false;
    const std::optional<DeadEnd> dead = FindDeadEnd(online);
    if (online.end != END_NONE) {
        Put(text.banner, "%s", dead->title);
        Put(text.hint, "%s", dead->offerComputer ? kComputerKey : "");
    } else if (online.link == LINK_LOST) {
        Put(text.banner, "%s", kLostServer);
        Put(text.hint, "%s", online.spectator ? "Trying again" : "Trying again  F3: play on alone");
    } else if (online.link == LINK_UNREACHABLE) {
        Put(text.banner, "%s", dead->title);
        Put(text.hint, "at %.28s; trying again", online.server);
    } else if (online.quick) {
        Put(text.banner, "%s", "Quick match");
        Put(text.hint, "%s", "Waiting for another player");
    } else if (!online.welcomed && online.host) {
        Put(text.banner, "%s", "Connecting");
        Put(text.hint, "%.40s", online.server);
    } else if (!online.welcomed) {
        Put(text.banner, online.spectator ? "Watching %s" : "Joining %s", online.code);
        Put(text.hint, "%.40s", online.server);
    } else if (online.peer == PEER_ABSENT) {
        Put(text.banner, "Room %s", online.code);
        Put(text.hint, "%s", kWaitingForOtherPlayer);
    } else if (online.peer == PEER_AWAY && online.peerSecondsLeft > 0) {
        Put(text.banner, "%s", "The other player dropped out");
        Put(text.hint, "Waiting %d s for them to come back", online.peerSecondsLeft);
    } else if (online.peer == PEER_AWAY) {
        Put(text.banner, "%s", "The other player dropped out");
        Put(text.hint, "%s", "Waiting for them to come back");
    } else if (online.holdMs >= kHoldShownMs) {
        Put(text.banner, "%s", kWaitingForOtherPlayer);
        Put(text.hint, "%s", "");
    } else {
        return false;
    }
    return true;
}

// "You" on the side of the score away from the middle.
void MarkOwnScore(int seat, HudText& text) {
    char shown[sizeof text.score[seat]];
    Put(shown, "%s", text.score[seat]);
    if (seat == 0)
        Put(text.score[0], "%s  %.16s", kYou, shown);
    else
        Put(text.score[1], "%.16s  %s", shown, kYou);
}

}  // namespace

HudText ComposeOnlineHudText(const Game& game, const OnlineStatus& online) {
    HudText text = ComposeHudText(game, online.paused);
    // A spectator's keys, and a replay's, change nothing.
    if (online.spectator || online.replay) Put(text.hint, "%s", "");
    HudText obstacle{};
    if (Obstacle(online, obstacle)) {
        Put(text.banner, "%s", obstacle.banner);
        Put(text.hint, "%s", obstacle.hint);
    }
    const bool seated = online.welcomed && !online.spectator && !online.replay;
    if (seated) MarkOwnScore(online.seat, text);
    const char* colour = g_playerColors[online.seat].name;
    if (online.replay)
        Put(text.status, "%s", "Replay");
    else if (online.end == END_ROOM_ENDED)
        Put(text.status, "%s", FindDeadEnd(online)->title);
    else if (online.spectator && online.welcomed)
        Put(text.status, "Watching %s", online.code);
    else if (online.computerSeat)
        Put(text.status, "Room %s   You are %s   offline", online.code, colour);
    else if (online.welcomed && online.roundTripMs >= 0)
        // "round trip" would not fit beside the longest colour's name in the window.
        Put(text.status, "Room %s   You are %s   %d ms", online.code, colour, online.roundTripMs);
    else if (online.welcomed)
        Put(text.status, "Room %s   You are %s", online.code, colour);
    if (!online.spectator && online.spectators > 0 && *text.status) {
        char room[sizeof text.status];
        Put(room, "%s", text.status);
        Put(text.status, "%.60s   %hu watching", room, static_cast<unsigned short>(online.spectators));
    }
    return text;
}
