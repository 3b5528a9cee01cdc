#include "game/game.h"
#include "game/log.h"
#include "game/rules.h"

using namespace rules;

namespace {

void Sink(Game& g, int x, int y, int player) {
    Cell& c = g.board[x][y];
    c.state = SINKING;
    c.chain = 0;
    const int due = Later(g.now, kSinkMs);
    g.events.push_back({SINK, due, x, y, 0, player});
    g.events.push_back({CHANGE_STATE, due, x, y, FREE, 0});
}

bool HasSinkingNeighbour(const Game& g, int x, int y) {
    for (int i = 0; i < 4; ++i) {
        const Cell* c = At(g, x + kNeighbourX[i], y + kNeighbourY[i]);
        if (c && c->state == SINKING) return true;
    }
    return false;
}

// A one-pip die that lands beside a sinking die takes every resting one-pip die
// of the board down with it; a rolled one stays up itself.
void SinkOnes(Game& g, int x, int y, int player, bool landingSinks) {
    if (!HasSinkingNeighbour(g, x, y)) return;
    int count = 0;
    for (int cx = 0; cx < g.boardSize; ++cx) {
        for (int cy = 0; cy < g.boardSize; ++cy) {
            const Cell& c = g.board[cx][cy];
            if (c.state != OCCUPIED || Top(c.orientation) != 1) continue;
            if (!landingSinks && cx == x && cy == y) continue;
            Sink(g, cx, cy, player);
            ++count;
        }
    }
    if (count == 0) return;
    Player& p = g.players[player];
    p.score += count;
    Log(g, "%i 1's sunk! Total score for player %i is %i\n", count, player, p.score);
}

Event* FirstSinkEvent(Game& g, int x, int y) {
    for (Event& e : g.events)
        if (e.kind == SINK && e.x == x && e.y == y) return &e;
    return nullptr;
}

}  // namespace

void Game::CheckOnes(int x, int y, int player) {
    const Cell* landing = At(*this, x, y);
    if (!landing || !HasPlayer(*this, player)) return;
    if (Top(landing->orientation) != 1)
        CheckMatch(x, y, player);
    else
        SinkOnes(*this, x, y, player, true);
}

void Game::CheckMatch(int x, int y, int player) {
    Cell* landing = At(*this, x, y);
    if (!landing || !HasPlayer(*this, player)) return;
    const int t = Top(landing->orientation);
    if (t == 1) {
        SinkOnes(*this, x, y, player, false);
        return;
    }

    cellList.clear();
    for (int cx = 0; cx < boardSize; ++cx)
        for (int cy = 0; cy < boardSize; ++cy)
            board[cx][cy].visited = false;
    landing->visited = true;
    // Sinking neighbours first: the order of the group is the order of the log lines.
    for (const int state : {SINKING, OCCUPIED}) {
        for (int i = 0; i < 4; ++i) {
            const int nx = x + kNeighbourX[i], ny = y + kNeighbourY[i];
            const Cell* c = At(*this, nx, ny);
            if (c && c->state == state && Top(c->orientation) == t && !c->visited) FloodFill(nx, ny, state);
        }
    }
    if (static_cast<int>(cellList.size()) < t - 1) return;

    Sink(*this, x, y, player);
    int plain = 0;
    int chained = 0;
    for (const CellPos pos : cellList) {
        Cell& member = board[pos.x][pos.y];
        if (member.state == OCCUPIED) {
            plain += t;
            Sink(*this, pos.x, pos.y, player);
            continue;
        }
        if (member.state != SINKING) continue;
        Event* sink = FirstSinkEvent(*this, pos.x, pos.y);
        if (!sink) continue;
        chained += t;
        sink->b = player;
        if (member.chain < 0) Log(*this, "something is wrong!\n");
        ++member.chain;
        Log(*this, "Chain value at %i, %i is now %i\n", pos.x, pos.y, member.chain);
        // The landing die carries the highest chain on, so the next chain onto it multiplies more.
        if (member.chain > landing->chain) {
            landing->chain = member.chain;
            Log(*this, "Boosting the chain value at %i,%i\n", x, y);
        }
    }
    if (plain > 0) {
        plain += t;
        Log(*this, "Score: %i\n", plain);
    }
    if (chained > 0) {
        const int multiplier = landing->chain + 1;
        chained = (chained + t) * multiplier;
        Log(*this, "Chainscore: %i (muliplier: %i)\n", chained, multiplier);
    }
    Player& p = players[player];
    p.score += plain + chained;
    if (plain + chained > 0) Log(*this, "Total score for player %i: %i\n", player, p.score);
}

void Game::FloodFill(int x, int y, int state) {
    Cell* start = At(*this, x, y);
    if (!start) return;
    const int t = Top(start->orientation);
    start->visited = true;
    cellList.push_back({x, y});
    for (int i = 0; i < 4; ++i) {
        const int nx = x + kNeighbourX[i], ny = y + kNeighbourY[i];
        const Cell* c = At(*this, nx, ny);
        if (c && c->state == state && Top(c->orientation) == t && !c->visited) FloodFill(nx, ny, state);
    }
}
