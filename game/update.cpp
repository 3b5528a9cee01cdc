#include <cstddef>
#include <vector>

#include "game/game.h"
#include "game/log.h"
#include "game/rules.h"

using namespace rules;

namespace {

// Height of a die while its SINK or RISE is pending with `left` ms to go.
void SetHeight(Game& g, const Event& e, unsigned left) {
    Cell* c = At(g, e.x, e.y);
    if (!c) return;
    if (e.kind == RISE)
        c->height = RisingHeight(left);
    else if (e.kind == SINK)
        c->height = SinkingHeight(left);
}

// A die was rolled onto a sinking die: the sink stops, and the roll's own
// CHANGE_STATE leaves the rolled die resting there. Returns how many of the
// removed events stood before position `self`, so the scan can keep its place.
size_t CancelSink(Game& g, size_t self) {
    const Event cancel = g.events[self];
    size_t removedBefore = 0;
    size_t kept = 0;
    for (size_t j = 0; j < g.events.size(); ++j) {
        const Event e = g.events[j];
        const bool ends = e.kind == SINK || (e.kind == CHANGE_STATE && e.a == FREE);
        if (j != self && ends && e.x == cancel.x && e.y == cancel.y) {
            if (j < self) ++removedBefore;
            continue;
        }
        g.events[kept++] = e;
    }
    g.events.resize(kept);
    return removedBefore;
}

// A die was rolled onto a rising die: the rising die moves over to the cell the
// rolled die came from (x, y in the event's a, b) and goes on rising there.
void TakeRise(Game& g, size_t self) {
    const Event take = g.events[self];
    const Cell* rising = At(g, take.x, take.y);
    Cell* origin = At(g, take.a, take.b);
    if (!rising || !origin) return;
    bool riseMoved = false;
    for (size_t j = 0; j < g.events.size(); ++j) {
        Event& e = g.events[j];
        const bool here = (e.x == take.x && e.y == take.y) || (e.x == take.a && e.y == take.b);
        if (j == self || !here) continue;
        if (e.kind == CHANGE_STATE && e.a == FREE) {
            // Only a rise still under way moves over. When it ended before the
            // roll arrived, turning the origin's FREE into RISING would leave
            // that cell rising for good, with no event to finish it.
            if (riseMoved) {
                Log(g, "Caught a CHANGE_STATE-FREE at %i,%i\n", e.x, e.y);
                e.a = RISING;
            }
            break;
        }
        if (e.kind == RISE) {
            Log(g, "caught a RISE event at %i,%i\n", e.x, e.y);
            origin->state = RISING;
            origin->height = rising->height;
            e.x = take.a;
            e.y = take.b;
            riseMoved = true;
        } else if (e.kind == CHANGE_STATE && e.a == OCCUPIED) {
            Log(g, "caught a CHANGE_STATE-OCCUPIED at %i,%i\n", e.x, e.y);
            e.x = take.a;
            e.y = take.b;
        }
    }
}

void ChangeState(const Event& e, Cell& c, std::vector<Event>& vTempEvents) {
    if (c.state == ROLLING_IN) vTempEvents.push_back({LANDED, 0, e.x, e.y, 0, 0});
    c.state = e.a;
    if (e.a == OCCUPIED) c.orientation = e.b;
}

void Smash(Game& g, const Event& e) {
    Log(g, "Got smash event\n");
    if (!HasPlayer(g, e.a)) return;
    Player& p = g.players[e.a];
    if (p.x != e.x || p.y != e.y) return;
    Log(g, "Smashing player %i\n", e.a);
    p.smashed = true;
}

// One chance in kRiseChance per update that a new die rises out of a random free cell.
void Rise(Game& g) {
    if (g.random.Next() % kRiseChance != kRiseDraw) return;
    g.cellList.clear();
    for (int x = 0; x < g.boardSize; ++x)
        for (int y = 0; y < g.boardSize; ++y)
            if (g.board[x][y].state == FREE) g.cellList.push_back({x, y});
    if (g.cellList.empty()) return;
    const CellPos r = g.cellList[static_cast<size_t>(g.random.Next()) % g.cellList.size()];
    Cell& c = g.board[r.x][r.y];
    c.state = RISING;
    // The cell may still hold the height of an earlier sink or rise; without this
    // the frame before the next update would show the new die at that height.
    c.height = kRiseStartHeight;
    g.events.push_back({RISE_START, 0, r.x, r.y, 0, 0});
    const int orientation = g.random.Next() % 24;
    const int due = Later(g.now, kRiseMs);
    g.events.push_back({RISE, due, r.x, r.y, orientation, 0});
    g.events.push_back({CHANGE_STATE, due, r.x, r.y, OCCUPIED, orientation});
}

bool BoardFull(const Game& g) {
    for (int x = 0; x < g.boardSize; ++x)
        for (int y = 0; y < g.boardSize; ++y)
            if (g.board[x][y].state != OCCUPIED) return false;
    return true;
}

}  // namespace

void Game::Update(unsigned int elapsed) {
    now = Later(now, elapsed);
    if (elapsed == 0) return;

    landings.clear();
    size_t i = 0;
    while (i < events.size()) {
        // A copy: the actions below may append to the queue.
        const Event e = events[i];
        const unsigned due = static_cast<unsigned>(e.due);
        const unsigned clock = static_cast<unsigned>(now);
        if (due > clock) {
            SetHeight(*this, e, due - clock);
            ++i;
            continue;
        }
        switch (e.kind) {
            case CHANGE_STATE:
                if (Cell* c = At(*this, e.x, e.y)) ChangeState(e, *c, landings);
                break;
            case CHECK_MATCH:
                CheckMatch(e.x, e.y, e.a);
                break;
            case CHECK_ONES:
                CheckOnes(e.x, e.y, e.a);
                break;
            case CANCEL_SINK:
                i -= CancelSink(*this, i);
                break;
            case TAKE_RISE:
                TakeRise(*this, i);
                break;
            case SMASH:
                Smash(*this, e);
                break;
            case ARRIVE:
                if (HasPlayer(*this, e.a) && At(*this, e.x, e.y)) {
                    players[e.a].x = e.x;
                    players[e.a].y = e.y;
                    players[e.a].smashed = false;
                }
                break;
            case WALK:
            case CARRY_SLIDE:
            case RIDE_ROLL:
            case CARRY_ROLL:
                if (HasPlayer(*this, e.a)) players[e.a].ready = true;
                break;
            default:
                break;
        }
        events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
    }
    events.insert(events.end(), landings.rbegin(), landings.rend());

    for (int p = 0; p < playerCount; ++p) {
        Player& player = players[p];
        if (player.command != NONE) player.facing = player.command;
        const Cell* c = At(*this, player.x, player.y);
        if (player.smashed && c && c->state == FREE) {
            Log(*this, "unsmashing player %i\n", p);
            player.smashed = false;
        }
        if (player.ready) TryMove(p);
    }

    Rise(*this);

    if (!gameOver && BoardFull(*this)) {
        gameOver = true;
        Log(*this, "Game over!!\n");
        for (int p = 0; p < playerCount; ++p)
            Log(*this, "   Player %i final score: %i\n", p + 1, players[p].score);
        events.push_back({GAME_OVER, 0, 0, 0, 0, 0});
    }
}
