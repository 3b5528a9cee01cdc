// Who sits at a tournament's board: the computer player at a level, and the two
// baselines it is measured against. Each gives its player's command for every
// idle turn, the way the keyboard mapping does.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "bot/computer_player.h"
#include "bot/world.h"
#include "game/game.h"

class Seat {
public:
    virtual ~Seat() = default;
    virtual int Command(const Game& game) = 0;
};

// A random command, none among them, held for a random 0 to 1 s.
class RandomSeat : public Seat {
public:
    explicit RandomSeat(std::uint32_t seed) : random_(seed) {}
    int Command(const Game& game) override;

private:
    std::mt19937 random_;
    int command_ = NONE;
    int changeAt_ = 0;
    bool started_ = false;
};

// A move that sinks dice at once when there is one, the one scoring most;
// else a random move the rules allow. It tries each move on the computer
// player's copy of the rules, which its tests hold to the game's.
class GreedySeat : public Seat {
public:
    GreedySeat(int player, std::uint32_t seed) : player_(player), random_(seed) {}
    int Command(const Game& game) override;

private:
    int player_;
    std::mt19937 random_;
};

class ComputerSeat : public Seat {
public:
    ComputerSeat(int player, int level) : computer_(player, level) {}
    int Command(const Game& game) override { return computer_.Think(game); }

private:
    ComputerPlayer computer_;
};

// "random", "greedy", or "level 1" to "level 3".
bool IsSeatName(const std::string& name);
std::unique_ptr<Seat> MakeSeat(const std::string& name, int player, std::uint32_t seed);
