// When online play cannot go on as it is, and what to tell the player: for a
// page in front of the game, which offers to go back, and to play on against
// the computer where a game is here to play on. The HUD's banner says the
// same title.
#pragma once

#include <optional>

#include "online/status.h"

// The way on that a dead end may offer.
constexpr char kPlayOnAgainstComputer[] = "Play on against the computer";
constexpr char kLostServer[] = "Lost the server";

struct DeadEnd {
    char title[48];      // what happened
    char advice[96];     // what the player can do about it
    bool offerComputer;  // kPlayOnAgainstComputer is a way on
};

// None while play goes on, or may yet: connecting, the other player away,
// the server lost for less than a seat is kept, a game against the computer.
// A server never reached is a dead end from the first failed try, though it
// is tried again all the same: the player can go back meanwhile.
std::optional<DeadEnd> FindDeadEnd(const OnlineStatus& online);
