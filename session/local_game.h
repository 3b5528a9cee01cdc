// A game on this machine: the keyboard players, and the computer steering the
// players g_options.computer names (playing against the computer is this
// mode, since F3 hands player 2 to the computer and back while it runs).
// P pauses and resumes, F2 starts a new game at once in place of this one,
// F3 switches player 2 between the keyboard and the computer.
#pragma once

#include <optional>

#include "bot/computer_player.h"
#include "session/play_mode.h"

class LocalGame final : public PlayMode {
public:
    // The board dealt from `seed`, for g_numPlayers players.
    explicit LocalGame(unsigned seed);

    void TakeTurn() override;
    void OnKey(WPARAM vk) override;
    // Paused under the menu without a word in the log, which is the game's
    // and the player's pause; going on after it unless P had paused it before.
    void OnMenu(bool shown) override;
    DWORD GameElapsed(DWORD elapsed) const override;
    const OnlineStatus* Status() const override { return nullptr; }
    void End() override;
    Game& game() override { return game_; }

private:
    // P's pause, said in the log.
    void SetPaused(bool paused);
    // Nothing moves, no die rises, no sound restarts.
    void Hold(bool held);
    void StartNewGame();
    void SeatComputerPlayers();
    void Seat(int player);
    void SwitchPlayer2();

    Game game_;
    // In place, so that seating a player takes nothing from the heap.
    std::optional<ComputerPlayer> seats_[2];
    bool pausedForMenu_ = false;
};
