#include "session/online_play.h"

#include <optional>

#include "app/globals.h"
#include "bot/computer_player.h"
#include "game/constants.h"
#include "online/match.h"
#include "protocol/room_code.h"
#include "session/replay_play.h"
#include "session/replay_saving.h"
#include "session/session.h"

namespace {

struct OnlinePlay {
    OnlinePlay(OnlineSettings settings, DWORD now) : match(std::move(settings)), lastTurn(now) {}

    OnlineMatch match;
    DWORD lastTurn;
    std::optional<Game> frame;                 // the game as drawn, once the match has begun
    std::optional<ComputerPlayer> localComputer;  // --cpu naming the local player
};

std::optional<OnlinePlay> g_play;

OnlineSettings SettingsFromOptions() {
    OnlineSettings settings;
    ParseServerAddress(g_options.server, &settings.server);
    if (!g_options.join.empty()) std::copy_n(g_options.join.begin(), settings.join.size(), settings.join.begin());
    if (!g_options.watch.empty()) std::copy_n(g_options.watch.begin(), settings.join.size(), settings.join.begin());
    settings.watch = !g_options.watch.empty();
    settings.quick = g_options.quick;
    settings.computerLevel = g_options.level;
    return settings;
}

// The arrow keys (and the first pad) if held, else W A S D: the keyboard
// mapping has written both into the players' commands.
int LocalCommand(OnlinePlay& play) {
    if (g_options.computer[play.match.seat()]) {
        if (!play.localComputer) play.localComputer.emplace(play.match.seat(), g_options.level);
        return play.localComputer->Think(play.match.game());
    }
    return g_pGame->players[0].command != NONE ? g_pGame->players[0].command : g_pGame->players[1].command;
}

}  // namespace

void TakeOnlineTurn() {
    const DWORD now = timeGetTime();
    if (!g_play) g_play.emplace(SettingsFromOptions(), now);
    OnlinePlay& play = *g_play;
    // A spectator has no seat to steer.
    const int command = play.match.started() && !play.match.watching() ? LocalCommand(play) : NONE;
    play.match.Turn(now - play.lastTurn, command);
    play.lastTurn = now;
    if (play.match.status().end == END_ROOM_ENDED) SaveReplay(play.match);
    KeepReplay(play.match);
    if (!play.match.started()) return;
    if (!play.frame) play.frame.emplace(0, kBoardSize, Timeline::kPlayers, 0u);
    play.match.Present(*play.frame);
    g_pGame = &*play.frame;
}

void RequestOnlinePause() {
    if (g_play) g_play->match.RequestPause();
}

void RequestOnlineNewGame() {
    if (g_play) g_play->match.RequestNewGame();
}

void HandOnlineSeatToComputer() {
    if (g_play) g_play->match.SeatComputer();
}

const OnlineStatus* OnlineStatusNow() {
    return g_play ? &g_play->match.status() : ReplayStatusNow();
}

void EndSession() {
    StopReplay();
    // The frame the shell still points at stays; the match goes.
    if (!g_play) return;
    g_play->match.Leave();
    SaveReplay(g_play->match);
}
