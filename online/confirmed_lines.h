// The lines every side that follows a match prints as its ticks are
// confirmed, the same on each so that their consoles can be compared: the
// game's own lines, the pauses and new games the inputs carry, and the tick
// and state hash where a game ends. The players, a spectator and a replay
// print them all alike.
#pragma once

#include <cstdint>
#include <functional>

#include "game/game.h"
#include "online/news.h"
#include "rollback/timeline.h"

class ConfirmedLines {
public:
    // `gameLog` takes the game's lines and `say` the rest, a line a call with
    // no newline; null prints to standard output.
    ConfirmedLines(GameLog* gameLog, std::function<void(const char*)> say)
        : gameLog_(gameLog), news_(std::move(say)) {}

    // A line the game printed at a confirmed tick.
    void GameLine(const char* text);
    // After the tick's game lines, with the state hash after it (said where
    // it ended a game).
    void Confirmed(const TickRun& confirmed, uint64_t hashAfter);
    // "Confirmed tick N, state hash 0x...": where a game ends, and where a
    // side stops following the match.
    void SayHash(int tick, uint64_t hash);
    void Tell(const char* line);

private:
    GameLog* gameLog_;
    News news_;
    bool paused_ = false;
};
