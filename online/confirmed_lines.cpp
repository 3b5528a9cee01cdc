/*
 * Reports a match's confirmed ticks as text: the game's own lines go to its log or standard
 * output, the rest through news_. The pause is followed from the toggles in the inputs, so ticks
 * must come in order with none left out.
 */
#include "online/confirmed_lines.h"

#include <cinttypes>
#include <cstdio>

void ConfirmedLines::GameLine(const char* text) {
    if (gameLog_)
        gameLog_->Line(text);
    else
        std::fputs(text, stdout);
}

void ConfirmedLines::Confirmed(const TickRun& confirmed, uint64_t hashAfter) {
    const int tick = confirmed.tick;
    char line[64];
    // As the game takes them: a new game first, unpaused, then the pause.
    if (confirmed.newGame) {
        std::snprintf(line, sizeof line, "New game at tick %d", tick);
        Tell(line);
        // A toggle in the same tick then reads as a pause, even if the old game was paused.
        paused_ = false;
    }
    if (confirmed.flags() & PAUSE_TOGGLE) {
        paused_ = !paused_;
        std::snprintf(line, sizeof line, paused_ ? "Game paused at tick %d" : "Game resumed at tick %d", tick);
        Tell(line);
    }
    if (confirmed.endedGame) SayHash(tick, hashAfter);
}

void ConfirmedLines::SayHash(int tick, uint64_t hash) {
    char line[64];
    std::snprintf(line, sizeof line, "Confirmed tick %d, state hash 0x%016" PRIx64, tick, hash);
    Tell(line);
}

void ConfirmedLines::Tell(const char* line) { news_("%s", line); }
