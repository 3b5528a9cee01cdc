/*
 * Picks each seat's command from the current game state. One seat holds a random draw until its
 * time is up, another tries every allowed move on a copy of the board, and the computer player
 * decides for itself in the header. Names are checked first, then turned into seats.
 */
#include "tools/tournament/seats.h"

namespace {

constexpr int kMostHoldMs = 1000;

}  // namespace

int RandomSeat::Command(const Game& game) {
    // Subtracting as unsigned wraps instead of overflowing. With a change due at 1500, a clock of
    // 1488 gives -12 and keeps the command, while 1504 gives 4 and draws anew.
    const int elapsed = static_cast<int>(static_cast<unsigned>(game.now) - static_cast<unsigned>(changeAt_));
    if (!started_ || elapsed >= 0) {
        started_ = true;
        command_ = static_cast<int>(random_() % (NONE + 1));
        changeAt_ = game.now + static_cast<int>(random_() % (kMostHoldMs + 1));
    }
    return command_;
}

int GreedySeat::Command(const Game& game) {
    bot::World world;
    if (!game.players[player_].ready || !bot::Capture(game, &world)) return NONE;
    int start = 0;
    const bot::Walker me = bot::Locate(game, player_, &start);
    int best = NONE, bestPoints = 0;
    int allowed[4];
    int allowedCount = 0;
    for (int d = UP; d <= RIGHT; ++d) {
        if (!bot::CanStep(world, me, d, start)) continue;
        allowed[allowedCount++] = d;
        bot::World after;
        bot::CopyWorld(after, world);
        bot::Walker moved = me;
        const int points = bot::Step(after, moved, d, start);
        // Strictly greater, from 0: a move without points never becomes best, and a tie keeps the
        // earlier direction.
        if (points > bestPoints) {
            best = d;
            bestPoints = points;
        }
    }
    if (best != NONE || allowedCount == 0) return best;
    return allowed[random_() % static_cast<unsigned>(allowedCount)];
}

bool IsSeatName(const std::string& name) {
    return name == "random" || name == "greedy" || name == "level 1" || name == "level 2" ||
           name == "level 3";
}

std::unique_ptr<Seat> MakeSeat(const std::string& name, int player, std::uint32_t seed) {
    if (name == "random") return std::make_unique<RandomSeat>(seed);
    if (name == "greedy") return std::make_unique<GreedySeat>(player, seed);
    // Any other name is taken as a level by its last character, "level 3" giving 3, so callers
    // must pass IsSeatName first.
    return std::make_unique<ComputerSeat>(player, name.back() - '0');
}
