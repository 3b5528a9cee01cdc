// Plays the end-to-end tests' scripted game on the real model and prints, as
// JSON on standard output, what they expect of the program:
//
//   plan_game play        the first seed from 1 on whose board lets the script
//                         run with no die rising meanwhile: the steps, the
//                         clock's ticks of each, and after each the log, the
//                         board, the players and the scores
//   plan_game board SEED  the board SEED deals, and the updates (16 ms each) in
//                         which dice rise until it is full when nobody moves
//
// The tests drive the program's clock one tick to an idle turn, the key held
// through the ticks given for it, so that the program plays this very game.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "game/constants.h"
#include "game/game.h"
#include "render/player_colors.h"

namespace {

constexpr int kPlayers = 2;
constexpr int kIdleUpdateMs = 16;
constexpr int kIdleUpdates = 100000;

// A key is down for the turn that starts its move and the next, which clears
// the move's sound event; once it is up, the rest of the move and a turn that
// clears the landing's sound. No frame meets a sound twice.
const std::vector<int> kHeld = {1, 1};
const std::vector<int> kReleased = {kMoveMs - 1, 1};

enum class Move { kPre, kRoll, kWalk, kDown, kPush };
const char* const kMoveNames[] = {"pre", "roll", "walk", "down", "push"};
const char* const kDirectionNames[] = {"up", "down", "left", "right"};

struct Slot {
    int player;
    Move move;
};

// The script, slot by slot in the order it is played. Each player may first
// make one move that scores nothing (a walk onto a neighbouring die or a roll),
// then rolls so that it scores, walks over to another die of its sinking
// group, walks down to the ground once that die is half sunk, and pushes a
// die. Of the moves that score nothing only one is played, and it may be left
// out, as may the walks over. Player 1's first move is a roll Up, the key a
// player is shown first.
const Slot kSlots[] = {{0, Move::kPre},  {0, Move::kRoll}, {1, Move::kPre},  {1, Move::kRoll},
                       {0, Move::kWalk}, {1, Move::kWalk}, {0, Move::kDown}, {0, Move::kPush},
                       {1, Move::kDown}, {1, Move::kPush}};

bool Optional(Move move) {
    return move == Move::kPre || move == Move::kWalk;
}

struct Step {
    int player;
    Move move;
    int direction;
};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "plan_game: %s\n", what);
    std::exit(1);
}

// The model prints its log on standard output; while the tool plays, that is
// a file, read back after each step.
class ModelLog {
public:
    ModelLog() : file_(std::tmpfile()) {
        if (!file_) Fail("no file for the log");
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        dup2(fileno(file_), STDOUT_FILENO);
    }

    ~ModelLog() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        std::fclose(file_);
    }

    ModelLog(const ModelLog&) = delete;
    ModelLog& operator=(const ModelLog&) = delete;

    // The lines printed since the last call.
    std::vector<std::string> NewLines() {
        std::fflush(stdout);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = pread(fileno(file_), buffer, sizeof buffer, read_)) > 0; read_ += n)
            text.append(buffer, static_cast<size_t>(n));
        std::vector<std::string> lines;
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

private:
    std::FILE* file_;
    int saved_ = -1;
    off_t read_ = 0;
};

// One step as the program plays it.
struct Played {
    std::vector<int> wait;  // ticks before the key goes down
    std::vector<std::string> lines;
    std::vector<std::string> effects;  // the sounds its frames start
};

bool Contains(const std::vector<std::string>& lines, const char* text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

bool Has(const std::vector<CellPos>& cells, CellPos c) {
    for (const CellPos cell : cells)
        if (cell.x == c.x && cell.y == c.y) return true;
    return false;
}

// A game of one seed, played step by step.
class Script {
public:
    Script(unsigned seed, ModelLog& log) : game_(0, kBoardSize, kPlayers, seed), log_(log) {
        log_.NewLines();
    }

    const Game& game() const { return game_; }

    // Plays the step; false when it does not do what its slot wants, or when
    // anything else comes of it: a die rises, a player is smashed or carried
    // off, a chain.
    bool Play(const Step& step, Played* played) {
        const int p = step.player, d = step.direction;
        const Player& me = game_.players[p];
        const Player& other = game_.players[1 - p];
        if (step.move == Move::kDown) {
            const Event* sink = SinkAt({me.x, me.y});
            if (!sink) return false;
            const int left = sink->due - game_.now;
            if (left > kSinkMs / 2) played->wait.push_back(left - kSinkMs / 2);
        }
        for (const int tick : played->wait)
            Tick(p, NONE, tick, played);

        const CellPos ahead = {me.x + kStepX[d], me.y + kStepY[d]};
        const CellPos beyond = {ahead.x + kStepX[d], ahead.y + kStepY[d]};
        const CellPos otherAt = {other.x, other.y};
        if (!OnBoard(ahead) || me.smashed ||
            !Allowed(step.move, p, State({me.x, me.y}), ahead, beyond, otherAt))
            return false;
        const std::vector<CellPos> sinkingBefore = SinkingCells();

        for (const int tick : kHeld)
            Tick(p, d, tick, played);
        for (const int tick : kReleased)
            Tick(p, NONE, tick, played);
        played->lines = log_.NewLines();

        if (risen_ || me.x != ahead.x || me.y != ahead.y || other.x != otherAt.x || other.y != otherAt.y ||
            Contains(played->lines, "Smashing") || Contains(played->lines, "Chain") || !Settled())
            return false;
        std::vector<CellPos> started;
        for (const CellPos cell : SinkingCells())
            if (!Has(sinkingBefore, cell)) started.push_back(cell);
        switch (step.move) {
            case Move::kPre:
                return started.empty() && (played->lines.empty() ||
                                           played->lines == std::vector<std::string>{"Got smash event"});
            case Move::kRoll:
                groups_[p] = started;
                return !started.empty() && !Contains(played->lines, "1's sunk");
            case Move::kWalk:
            case Move::kDown:
                return played->lines.empty();
            case Move::kPush:
                return true;
        }
        return false;
    }

    // How many more updates may move the clock on before one raises a die.
    int UpdatesBeforeRise() const {
        GameRandom random = game_.random;
        int updates = 0;
        while (random.Next() % kRiseChance != kRiseDraw)
            ++updates;
        return updates;
    }

private:
    // One idle turn of the program: player p's key of `direction` held (NONE:
    // no key), the clock on by `ms`; the sounds its frame starts are noted.
    void Tick(int p, int direction, int ms, Played* played) {
        for (int i = 0; i < kPlayers; ++i)
            game_.players[i].command = i == p ? direction : NONE;
        game_.Update(static_cast<unsigned>(ms));
        for (const Event& e : game_.events) {
            risen_ = risen_ || e.kind == RISE_START;
            if (e.kind == SLIDE_START) played->effects.push_back("slide");
            if (e.kind == LANDED) played->effects.push_back("clunk");
        }
    }

    // Whether the cells around player p are as the move wants them before it starts.
    bool Allowed(Move move, int p, int here, CellPos ahead, CellPos beyond, CellPos otherAt) const {
        const int there = State(ahead);
        switch (move) {
            case Move::kPre:
                return here == OCCUPIED && (there == OCCUPIED || there == FREE);
            case Move::kRoll:
                return here == OCCUPIED && there == FREE;
            case Move::kWalk:
                return here == SINKING && there == SINKING && Has(groups_[p], ahead);
            case Move::kDown:
                return here == SINKING && there == FREE;
            case Move::kPush:
                return here == FREE && there == OCCUPIED && OnBoard(beyond) && State(beyond) == FREE &&
                       (otherAt.x != ahead.x || otherAt.y != ahead.y);
        }
        return false;
    }

    bool OnBoard(CellPos c) const {
        return c.x >= 0 && c.y >= 0 && c.x < game_.boardSize && c.y < game_.boardSize;
    }
    int State(CellPos c) const { return game_.board[c.x][c.y].state; }

    const Event* SinkAt(CellPos c) const {
        for (const Event& e : game_.events)
            if (e.kind == SINK && e.x == c.x && e.y == c.y) return &e;
        return nullptr;
    }

    std::vector<CellPos> SinkingCells() const {
        std::vector<CellPos> cells;
        for (int x = 0; x < game_.boardSize; ++x)
            for (int y = 0; y < game_.boardSize; ++y)
                if (State({x, y}) == SINKING) cells.push_back({x, y});
        return cells;
    }

    // Nothing in motion, nobody on the way, no sound left for the next frame.
    bool Settled() const {
        for (int i = 0; i < kPlayers; ++i)
            if (!game_.players[i].ready) return false;
        for (const Event& e : game_.events)
            if (e.kind != SINK && e.kind != CHANGE_STATE) return false;
        return true;
    }

    Game game_;
    ModelLog& log_;
    std::vector<CellPos> groups_[kPlayers];  // the dice each player's scoring roll sank
    bool risen_ = false;
};

bool PlayedBy(const std::vector<Step>& steps, int player) {
    for (const Step& s : steps)
        if (s.player == player) return true;
    return false;
}

bool PreDone(const std::vector<Step>& steps) {
    for (const Step& s : steps)
        if (s.move == Move::kPre) return true;
    return false;
}

// Whether the step plays the way its slot wants after `done`, all replayed on
// a fresh game; a first move of player 1 must be a roll.
bool Plays(unsigned seed, ModelLog& log, const std::vector<Step>& done, const Step& step) {
    Script script(seed, log);
    for (const Step& s : done) {
        Played before;
        if (!script.Play(s, &before)) Fail("a step played before plays no more");
    }
    Played played;
    if (!script.Play(step, &played)) return false;
    return step.player != 0 || PlayedBy(done, 0) || Contains(played.effects, "clunk");
}

// The first steps, in a fixed order of trial, that fill the slots from `slot`
// on the way they want after `done`; false when there are none.
bool Search(unsigned seed, ModelLog& log, std::vector<Step>& done, size_t slot) {
    if (slot == std::size(kSlots)) return true;
    const Slot wanted = kSlots[slot];
    if (wanted.move != Move::kPre || !PreDone(done)) {
        const bool firstOfPlayer1 = wanted.player == 0 && !PlayedBy(done, 0);
        for (int d = UP; d <= RIGHT; ++d) {
            if (firstOfPlayer1 && d != UP) continue;
            const Step step = {wanted.player, wanted.move, d};
            if (!Plays(seed, log, done, step)) continue;
            done.push_back(step);
            if (Search(seed, log, done, slot + 1)) return true;
            done.pop_back();
        }
    }
    return Optional(wanted.move) && Search(seed, log, done, slot + 1);
}

// JSON, as text.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::string Real(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

std::string Field(const char* key, const std::string& value) {
    return Quoted(key) + ": " + value;
}

std::string Object(std::initializer_list<std::string> fields) {
    std::string text;
    for (const std::string& field : fields)
        text += (text.empty() ? "{" : ", ") + field;
    return text + "}";
}

std::string List(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "[" : ", ") + item;
    return text.empty() ? "[]" : text + "]";
}

std::string Numbers(const std::vector<int>& numbers) {
    std::vector<std::string> items;
    for (const int n : numbers)
        items.push_back(std::to_string(n));
    return List(items);
}

std::string Strings(const std::vector<std::string>& strings) {
    std::vector<std::string> items;
    for (const std::string& s : strings)
        items.push_back(Quoted(s));
    return List(items);
}

const char* StateName(int state) {
    switch (state) {
        case FREE:
            return "free";
        case OCCUPIED:
            return "die";
        case SINKING:
            return "sinking";
        case RISING:
            return "rising";
        default:
            return "moving";
    }
}

// What a picture of the game shows: each cell with the face on top of its die,
// the height of its top, and the player a sinking die is credited to; where
// each player stands, on what height, and its score.
std::string BoardJson(const Game& game) {
    std::vector<std::string> cells;
    for (int x = 0; x < game.boardSize; ++x)
        for (int y = 0; y < game.boardSize; ++y) {
            const Cell& c = game.board[x][y];
            int credit = -1;
            for (const Event& e : game.events)
                if (e.kind == SINK && e.x == x && e.y == y) credit = e.b;
            const double height = c.state == OCCUPIED ? 1.0 : c.state == FREE ? 0.0 : c.height;
            cells.push_back(Object({Field("x", std::to_string(x)), Field("y", std::to_string(y)),
                                    Field("state", Quoted(StateName(c.state))),
                                    Field("top", std::to_string(Top(c.orientation))),
                                    Field("height", Real(height)), Field("credit", std::to_string(credit))}));
        }
    std::vector<std::string> players;
    for (int p = 0; p < game.playerCount; ++p) {
        const Player& player = game.players[p];
        const Cell& under = game.board[player.x][player.y];
        const double standing = player.smashed || under.state == FREE ? 0.0
                                : under.state == OCCUPIED             ? 1.0
                                                                      : under.height;
        players.push_back(
            Object({Field("x", std::to_string(player.x)), Field("y", std::to_string(player.y)),
                    Field("standing", Real(standing)), Field("score", std::to_string(player.score))}));
    }
    return Object({Field("cells", List(cells)), Field("players", List(players))});
}

std::string ColorsJson(const PlayerColorPair& pair) {
    std::vector<int> colors;
    for (const PlayerColor& player : pair)
        colors.push_back(static_cast<int>(player.color & 0xFFFFFF));
    return Numbers(colors);
}

std::string PlanJson() {
    ModelLog log;
    for (unsigned seed = 1; seed != 0; ++seed) {
        std::vector<Step> steps;
        if (!Search(seed, log, steps, 0)) continue;

        Script script(seed, log);
        const std::string start = BoardJson(script.game());
        std::vector<std::string> stepsJson, lines;
        for (const Step& step : steps) {
            Played played;
            if (!script.Play(step, &played)) Fail("the plan plays no more");
            lines.insert(lines.end(), played.lines.begin(), played.lines.end());
            stepsJson.push_back(
                Object({Field("player", std::to_string(step.player)),
                        Field("move", Quoted(kMoveNames[static_cast<int>(step.move)])),
                        Field("direction", Quoted(kDirectionNames[step.direction])),
                        Field("wait", Numbers(played.wait)), Field("held", Numbers(kHeld)),
                        Field("released", Numbers(kReleased)), Field("effects", Strings(played.effects)),
                        Field("log", Strings(lines)), Field("board", BoardJson(script.game()))}));
        }
        return Object({Field("seed", std::to_string(seed)), Field("playerColors", ColorsJson(kStandardColors)),
                       Field("colourBlindColors", ColorsJson(kColorBlindColors)), Field("start", start), Field("steps", List(stepsJson)),
                       Field("updatesBeforeRise", std::to_string(script.UpdatesBeforeRise()))});
    }
    Fail("no seed lets the script run");
}

std::string DealtJson(unsigned seed) {
    ModelLog log;
    Game game(0, kBoardSize, kPlayers, seed);
    const std::string start = BoardJson(game);
    std::vector<int> rises;
    for (int update = 1; update <= kIdleUpdates && !game.gameOver; ++update) {
        game.Update(kIdleUpdateMs);
        for (const Event& e : game.events)
            if (e.kind == RISE_START) rises.push_back(update);
    }
    return Object({Field("seed", std::to_string(seed)), Field("playerColors", ColorsJson(kStandardColors)),
                   Field("start", start), Field("idleRises", Numbers(rises)),
                   Field("filled", game.gameOver ? "true" : "false")});
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::string json;
    if (mode == "play" && argc == 2) {
        json = PlanJson();
    } else if (mode == "board" && argc == 3) {
        json = DealtJson(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    } else {
        std::fprintf(stderr, "usage: %s play | board SEED\n", argv[0]);
        return 2;
    }
    std::printf("%s\n", json.c_str());
    return 0;
}
