#include "session/online_play.h"

#include <optional>

#include "app/globals.h"
#include "bot/computer_player.h"
#include "game/constants.h"
#include "online/match.h"
#include "online/spectator.h"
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

// --watch: a spectator, who has no seat to steer.
struct Watching {
    Watching(WatchSettings settings, DWORD now) : spectator(std::move(settings)), lastTurn(now) {}

    Spectator spectator;
    DWORD lastTurn;
    std::optional<Game> frame;
};

std::optional<OnlinePlay> g_play;
std::optional<Watching> g_watching;

RoomCode CodeFromOption(const std::string& option) {
    RoomCode code{};
    std::copy_n(option.begin(), code.size(), code.begin());
    return code;
}

OnlineSettings SettingsFromOptions() {
    OnlineSettings settings;
    ParseServerAddress(g_options.server, &settings.server);
    if (!g_options.join.empty()) settings.join = CodeFromOption(g_options.join);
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

// The match's replay kept, and g_pGame pointed at its present game as it
// is to be drawn, once it has begun.
template <class Side>
void ShowMatch(Side& side, std::optional<Game>& frame) {
    KeepReplay(side);
    if (!side.started()) return;
    if (!frame) frame.emplace(0, kBoardSize, Timeline::kPlayers, 0u);
    side.Present(*frame);
    g_pGame = &*frame;
}

// Says the last confirmed tick and leaves the room; the replay is written a last time.
template <class Side>
void LeaveMatch(Side& side) {
    side.Leave();
    SaveReplay(side);
}

void TakeWatchingTurn(DWORD now) {
    if (!g_watching) {
        WatchSettings settings;
        ParseServerAddress(g_options.server, &settings.server);
        settings.room = CodeFromOption(g_options.watch);
        g_watching.emplace(std::move(settings), now);
    }
    Watching& watching = *g_watching;
    watching.spectator.Turn(now - watching.lastTurn);
    watching.lastTurn = now;
    if (watching.spectator.status().end == END_ROOM_ENDED) SaveReplay(watching.spectator);
    ShowMatch(watching.spectator, watching.frame);
}

}  // namespace

void TakeOnlineTurn() {
    const DWORD now = timeGetTime();
    if (!g_options.watch.empty()) return TakeWatchingTurn(now);
    if (!g_play) g_play.emplace(SettingsFromOptions(), now);
    OnlinePlay& play = *g_play;
    const int command = play.match.started() ? LocalCommand(play) : NONE;
    play.match.Turn(now - play.lastTurn, command);
    play.lastTurn = now;
    ShowMatch(play.match, play.frame);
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
    if (g_watching) return &g_watching->spectator.status();
    return g_play ? &g_play->match.status() : ReplayStatusNow();
}

void EndSession() {
    StopReplay();
    // The frame the shell still points at stays; the match goes.
    if (g_watching) LeaveMatch(g_watching->spectator);
    if (g_play) LeaveMatch(g_play->match);
}
