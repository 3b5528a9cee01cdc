#include "rollback/timeline.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "game/constants.h"
#include "rollback/new_game_seed.h"

Timeline::Timeline(uint32_t matchSeed) : matchSeed_(matchSeed), game_(0, kBoardSize, kPlayers, matchSeed) {
    game_.logSink = &capture_;
}

void Timeline::Run(const TickInput (&inputs)[kPlayers]) {
    Save();
    Done& done = done_[Slot(next_)];
    const int flags = inputs[0].flags | inputs[1].flags;
    const bool rematch = game_.gameOver && (inputs[0].flags & inputs[1].flags & REMATCH);
    done.run = {next_, {inputs[0], inputs[1]}, (flags & NEW_GAME) || rematch, false};
    done.lines.clear();
    capture_.into = &done.lines;

    if (done.run.newGame) {
        Deal(NewGameSeed(matchSeed_, next_));
        paused_ = false;
    }
    if (flags & PAUSE_TOGGLE) paused_ = !paused_;
    for (int p = 0; p < kPlayers; ++p)
        game_.players[p].command = inputs[p].command;
    if (!paused_) {
        const bool wasOver = game_.gameOver;
        game_.Update(kTickMs);
        done.run.endedGame = !wasOver && game_.gameOver;
    }
    ++next_;
}

void Timeline::Rewind(int tick) {
    assert(tick <= next_ && tick >= next_ - kDepth && tick >= 0);
    if (tick == next_) return;
    const Saved& saved = saved_[Slot(tick)];
    LoadSnapshot(game_, saved.game);
    paused_ = saved.paused;
    next_ = tick;
}

void Timeline::Restore(int tick, const GameSnapshot& game, bool paused) {
    Saved& saved = saved_[Slot(tick)];
    saved.game = game;
    saved.paused = paused;
    LoadSnapshot(game_, saved.game);
    paused_ = paused;
    next_ = tick;
}

uint64_t Timeline::HashBefore(int tick) const {
    assert(tick <= next_ && tick >= next_ - kDepth);
    return tick == next_ ? StateHash(game_) : StateHash(saved_[Slot(tick)].game);
}

void Timeline::Print(int tick, GameLog* log) const {
    const std::string& lines = Lines(tick);
    if (!log) {
        std::fputs(lines.c_str(), stdout);
        return;
    }
    char line[256];
    size_t start = 0;
    while (start < lines.size()) {
        const size_t end = std::min(lines.find('\n', start), lines.size() - 1);
        const size_t length = std::min(end + 1 - start, sizeof line - 1);
        std::memcpy(line, lines.data() + start, length);
        line[length] = '\0';
        log->Line(line);
        start = end + 1;
    }
}

void Timeline::Save() {
    Saved& saved = saved_[Slot(next_)];
    SaveSnapshot(game_, saved.game);
    saved.paused = paused_;
}

// In place, so that the game stays where those who read it look.
void Timeline::Deal(uint32_t seed) {
    const Game fresh(0, kBoardSize, kPlayers, seed);
    SaveSnapshot(fresh, dealt_);
    LoadSnapshot(game_, dealt_);
}
