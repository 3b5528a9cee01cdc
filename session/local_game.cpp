#include "session/local_game.h"

#include <cstdio>
#include <new>

#include "app/globals.h"
#include "audio/audio.h"
#include "game/constants.h"
#include "session/session.h"
#include "session/session_keys.h"

bool g_bPaused;

LocalGame::LocalGame(unsigned seed) : game_(0, kBoardSize, g_numPlayers, seed) { SeatComputerPlayers(); }

void LocalGame::TakeTurn() {
    if (g_bPaused) return;
    for (int i = 0; i < 2 && i < game_.playerCount; ++i) {
        if (!g_options.computer[i]) continue;
        if (!seats_[i]) seats_[i].emplace(i, g_options.level);
        game_.players[i].command = seats_[i]->Think(game_);
    }
}

void LocalGame::OnKey(WPARAM vk) {
    if (vk == kPauseKey) {
        SetPaused(!g_bPaused);
    } else if (vk == kNewGameKey) {
        StartNewGame();
    } else if (vk == kComputerKey && game_.playerCount > 1) {
        SwitchPlayer2();
    }
}

void LocalGame::OnMenu(bool shown) {
    if (shown && !g_bPaused) {
        pausedForMenu_ = true;
        Hold(true);
    } else if (!shown && pausedForMenu_) {
        pausedForMenu_ = false;
        Hold(false);
    }
}

// Paused, nothing moves and no die rises.
DWORD LocalGame::GameElapsed(DWORD elapsed) const { return g_bPaused ? 0 : elapsed; }

// The next mode starts unpaused; its sounds are let go with the rest.
void LocalGame::End() { g_bPaused = false; }

void LocalGame::SetPaused(bool paused) {
    Hold(paused);
    std::printf(paused ? "Game paused\n" : "Game resumed\n");
}

void LocalGame::Hold(bool held) {
    g_bPaused = held;
    // A sound event stays queued until an update moves the clock on, and every
    // frame meets it again: held, it would restart its effect each paused frame.
    HoldEffects(held);
}

// The new game takes the old one's place, so g_pGame stays valid; it draws a
// fresh board, seeded from the clock.
void LocalGame::StartNewGame() {
    const int boardSize = game_.boardSize;
    const int playerCount = game_.playerCount;
    game_.~Game();
    new (&game_) Game(0, boardSize, playerCount);
    SeatComputerPlayers();
    std::printf("New game\n");
    if (g_bPaused) SetPaused(false);
}

// Fresh computer players, with nothing remembered.
void LocalGame::SeatComputerPlayers() {
    for (int i = 0; i < 2; ++i)
        Seat(i);
}

void LocalGame::Seat(int player) {
    if (g_options.computer[player])
        seats_[player].emplace(player, g_options.level);
    else
        seats_[player].reset();
}

void LocalGame::SwitchPlayer2() {
    g_options.computer[1] = !g_options.computer[1];
    Seat(1);
    if (g_options.computer[1])
        std::printf("Player 2: computer, level %d\n", g_options.level);
    else
        std::printf("Player 2: keyboard\n");
}
