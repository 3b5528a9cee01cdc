/*
 * Runs one seat of an online match as a play mode. Each turn reads the local command, advances the
 * match by the time elapsed, keeps its replay, draws it into the frame and tells the page.
 */
#include "session/online_seat.h"

#include "game/constants.h"
#include "rollback/timeline.h"
#include "session/kept_seat.h"
#include "session/session_keys.h"

// Members are initialised in the order the class declares them: computerLevel_ must come before
// match_, which moves the settings away.
OnlineSeat::OnlineSeat(OnlineSettings settings, std::array<bool, 2> computerSeats, std::string replayPath)
    : computerSeats_(computerSeats),
      computerLevel_(settings.computerLevel),
      match_([&] {
          settings.seated = KeepSeat;
          return std::move(settings);
      }()),
      frame_(0, kBoardSize, Timeline::kPlayers),
      replay_(std::move(replayPath)) {}

void OnlineSeat::TakeTurn() {
    // Before the start no command is read, so neither the seat nor the match's game is asked for
    // too early.
    const int command = match_.started() ? LocalCommand() : NONE;
    match_.Turn(timer_.Elapsed(), command);
    replay_.Keep(match_);
    if (match_.started()) match_.Present(frame_);
    page_.Update(match_.status());
}

void OnlineSeat::OnKey(WPARAM vk) {
    if (vk == kPauseKey) match_.RequestPause();
    if (vk == kNewGameKey) match_.RequestNewGame();
    if (vk == kComputerKey) PlayOnAgainstComputer();
}

void OnlineSeat::End() {
    match_.Leave();
    ForgetKeptSeat();
    replay_.Save(match_);
}

// Player 1's keys (and the first pad) if held, else player 2's: the keyboard
// mapping has written both, by the settings applied, into the players' commands.
int OnlineSeat::LocalCommand() {
    if (computerSeats_[match_.seat()]) {
        // Made on first use, because the seat is known only once the match has begun.
        if (!localComputer_) localComputer_.emplace(match_.seat(), computerLevel_);
        return localComputer_->Think(match_.game());
    }
    return frame_.players[0].command != NONE ? frame_.players[0].command : frame_.players[1].command;
}
