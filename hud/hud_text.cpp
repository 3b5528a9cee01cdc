#include <algorithm>
#include <cstdio>

#include "hud/hud.h"

namespace {

// The highest chain value among the dice sinking to a player's credit, as the
// SINK events credit them.
int HighestChain(const Game& game, int player) {
    int highest = 0;
    for (const Event& e : game.events) {
        if (e.kind == SINK && e.b == player && game.board[e.x][e.y].state == SINKING)
            highest = std::max(highest, game.board[e.x][e.y].chain);
    }
    return highest;
}

// A chain scores its dice times one more than their highest chain value.
void FormatScore(const Game& game, int player, char (&text)[24]) {
    const int score = game.players[player].score;
    const int chain = HighestChain(game, player);
    if (chain == 0)
        std::snprintf(text, sizeof text, "%d", score);
    else if (player == 0)
        std::snprintf(text, sizeof text, "%d  x%d", score, chain + 1);
    else
        std::snprintf(text, sizeof text, "x%d  %d", chain + 1, score);
}

}  // namespace

HudText ComposeHudText(const Game& game, bool paused) {
    HudText text{};
    const int players = std::min(game.playerCount, 2);
    for (int p = 0; p < players; ++p)
        FormatScore(game, p, text.score[p]);
    if (paused) {
        std::snprintf(text.banner, sizeof text.banner, "Paused");
        std::snprintf(text.hint, sizeof text.hint, "P: resume   Esc: menu");
    } else if (game.gameOver && players == 2) {
        const int first = game.players[0].score, second = game.players[1].score;
        if (first == second)
            std::snprintf(text.banner, sizeof text.banner, "Draw %d : %d", first, second);
        else
            std::snprintf(text.banner, sizeof text.banner, "Player %d wins %d : %d", first > second ? 1 : 2,
                          first, second);
        std::snprintf(text.hint, sizeof text.hint, "F2: new game");
    }
    return text;
}
