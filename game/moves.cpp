#include <cmath>

#include "game/game.h"
#include "game/rules.h"

using namespace rules;

namespace {

// 1 on a die's top, 0 at ground level; a sinking or rising die counts as a top
// only while more than half of it is out of the ground. A die in motion keeps
// its state as level, which matches neither.
int Level(const Cell& c) {
    if (IsSinkingOrRising(c)) return c.height > 0.5f ? 1 : 0;
    return c.state;
}

// Every other player standing on the moving die (on its top, not under it)
// rides along to where it lands; everyone else gets a SMASH for the landing
// cell, which only hits a player who stands there when the move ends.
void CarryOrSmash(Game& g, int mover, int direction, int due, int carryKind, CellPos from, CellPos to) {
    for (int i = 0; i < g.playerCount; ++i) {
        if (i == mover) continue;
        Player& other = g.players[i];
        if (!other.smashed && other.x == from.x && other.y == from.y) {
            other.ready = false;
            g.events.push_back({carryKind, due, from.x, from.y, i, direction});
            g.events.push_back({ARRIVE, due, to.x, to.y, i, direction});
        } else {
            g.events.push_back({SMASH, due, to.x, to.y, i, 0});
        }
    }
}

}  // namespace

bool Game::CanMove(int player, int direction) {
    if (!HasPlayer(*this, player) || !IsStep(direction)) return false;
    const Player& p = players[player];
    const Cell* here = At(*this, p.x, p.y);
    const Cell* next = At(*this, p.x + kStepX[direction], p.y + kStepY[direction]);
    if (!here || !next) return false;

    // Between two dice on their way up or down only the difference in height counts.
    if (IsSinkingOrRising(*here) && IsSinkingOrRising(*next) &&
        std::fabs(here->height - next->height) <= 0.5f)
        return true;

    const int s = p.smashed ? 0 : Level(*here);
    const int t = Level(*next);
    if (s == 1) {
        if (here->state == OCCUPIED && next->state == SINKING && t == 1) return false;
        if (t == 1) return true;
        // From a sinking or rising die a player does not step down.
        return t == 0 && !IsSinkingOrRising(*here);
    }
    if (s == 0) {
        if (t == 0) return true;
        // On a die sunk or risen no more than halfway a player only walks to ground level.
        if (here->state != FREE && !p.smashed) return false;
        const Cell* beyond = At(*this, p.x + 2 * kStepX[direction], p.y + 2 * kStepY[direction]);
        return next->state == OCCUPIED && beyond && beyond->state == FREE;
    }
    return false;
}

void Game::TryMove(int player) {
    if (!HasPlayer(*this, player)) return;
    Player& p = players[player];
    const int d = p.command;
    if (!p.ready || d == NONE || !CanMove(player, d)) return;

    const int px = p.x, py = p.y;
    const int nx = px + kStepX[d], ny = py + kStepY[d];
    Cell& here = board[px][py];
    Cell& next = board[nx][ny];
    const int due = Later(now, kMoveMs);
    const int s = p.smashed ? FREE : here.state;
    const int t = Level(next);

    switch (s) {
        case FREE: {
            p.ready = false;
            events.push_back({WALK, due, px, py, player, d});
            events.push_back({ARRIVE, due, nx, ny, player, d});
            if (next.state != OCCUPIED) break;
            // A push: CanMove made sure the cell beyond is on the board and free.
            const int bx = nx + kStepX[d], by = ny + kStepY[d];
            next.state = SLIDING_OUT;
            board[bx][by].state = SLIDING_IN;
            events.push_back({SLIDE_START, 0, px, py, player, d});
            events.push_back({SLIDE, due, nx, ny, player, d});
            events.push_back({CHANGE_STATE, due, nx, ny, FREE, d});
            events.push_back({CHANGE_STATE, due, bx, by, OCCUPIED, next.orientation});
            events.push_back({CHECK_ONES, due, bx, by, player, next.orientation});
            CarryOrSmash(*this, player, d, due, CARRY_SLIDE, {nx, ny}, {bx, by});
            break;
        }
        case OCCUPIED: {
            p.ready = false;
            events.push_back({ARRIVE, due, nx, ny, player, 0});
            if (next.state != FREE && t == 1) {
                events.push_back({WALK, due, px, py, player, d});
                break;
            }
            events.push_back({RIDE_ROLL, due, px, py, player, d});
            if (next.state == SINKING) events.push_back({CANCEL_SINK, due, nx, ny, player, d});
            if (next.state == RISING) events.push_back({TAKE_RISE, due, nx, ny, px, py});
            here.state = ROLLING_OUT;
            next.state = ROLLING_IN;
            const int rolled = rollTable[here.orientation][d];
            events.push_back({ROLL, due, px, py, player, d});
            events.push_back({CHANGE_STATE, due, px, py, FREE, d});
            events.push_back({CHANGE_STATE, due, nx, ny, OCCUPIED, rolled});
            events.push_back({CHECK_MATCH, due, nx, ny, player, rolled});
            CarryOrSmash(*this, player, d, due, CARRY_ROLL, {px, py}, {nx, ny});
            break;
        }
        case SINKING:
        case RISING:
            p.ready = false;
            events.push_back({WALK, due, px, py, player, d});
            events.push_back({ARRIVE, due, nx, ny, player, d});
            break;
        default:
            break;
    }
}
