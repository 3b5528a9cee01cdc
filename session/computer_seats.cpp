/*
 * Holds a computer player for each seat the options give to the computer, and each turn has it
 * choose that player's command from the current game.
 */
#include <cstdio>
#include <optional>

#include "app/globals.h"
#include "bot/computer_player.h"
#include "session/online_play.h"
#include "session/replay_play.h"
#include "session/session.h"

namespace {

// In place, so that seating a player takes nothing from the heap.
std::optional<ComputerPlayer> g_seats[2];

// Seating anew replaces the player there, so a changed level takes effect and nothing carries over
// from the old one.
void Seat(int player) {
    if (g_options.computer[player])
        g_seats[player].emplace(player, g_options.level);
    else
        g_seats[player].reset();
}

}  // namespace

void SeatComputerPlayers() {
    for (int i = 0; i < 2; ++i)
        Seat(i);
}

void SwitchPlayer2() {
    g_options.computer[1] = !g_options.computer[1];
    Seat(1);
    if (g_options.computer[1])
        std::printf("Player 2: computer, level %d\n", g_options.level);
    else
        std::printf("Player 2: keyboard\n");
}

void TakeSessionTurn() {
    if (g_options.online()) return TakeOnlineTurn();
    if (!g_options.replay.empty()) return TakeReplayTurn();
    if (!g_pGame || g_bPaused) return;
    for (int i = 0; i < 2 && i < g_pGame->playerCount; ++i) {
        if (!g_options.computer[i]) continue;
        // Covers a seat whose option was set without a call to Seat; Think needs a player there.
        if (!g_seats[i]) g_seats[i].emplace(i, g_options.level);
        g_pGame->players[i].command = g_seats[i]->Think(*g_pGame);
    }
}
