// A match played straight on one machine, every input known at its tick:
// what the sessions must agree with. Kept apart from the rollback code on
// purpose: a plain Game, made afresh for a new game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "protocol/tick_input.h"
#include "rollback/new_game_seed.h"
#include "rollback/tick_clock.h"

class StraightGame : public GameLog {
public:
    explicit StraightGame(uint32_t matchSeed) : matchSeed_(matchSeed) { Deal(matchSeed); }

    void Line(const char* text) override { lines.push_back(text); }

    void Run(int tick, TickInput first, TickInput second) {
        const int flags = first.flags | second.flags;
        if (flags & NEW_GAME) {
            Deal(NewGameSeed(matchSeed_, tick));
            paused = false;
        }
        if (flags & PAUSE_TOGGLE) paused = !paused;
        game->players[0].command = first.command;
        game->players[1].command = second.command;
        if (!paused) game->Update(kTickMs);
    }

    std::unique_ptr<Game> game;
    bool paused = false;
    std::vector<std::string> lines;

private:
    void Deal(uint32_t seed) {
        game = std::make_unique<Game>(0, 7, 2, seed);
        game->logSink = this;
    }

    const uint32_t matchSeed_;
};
