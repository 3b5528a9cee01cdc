// Plays the end-to-end tests' scripted game on the real model and prints, as
// JSON on standard output, what they expect of the program:
//
//   plan_game play        the first seed from 1 on whose board lets the script
//                         run, no die rising meanwhile: the steps, the clock's
//                         ticks of each, and after each the log, the board, the
//                         players and the scores
//   plan_game board SEED  the board SEED deals, and the updates (16 ms each) in
//                         which dice rise until it is full when nobody moves
//
// The tests drive the program's clock one tick to an idle turn, the key held
// through the ticks given for it, so the program plays this very game.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "game/constants.h"
#include "game/game.h"
#include "render/player_colors.h"

namespace {

constexpr int kBoardSize = 7;
constexpr int kPlayers = 2;
constexpr int kIdleUpdateMs = 16;
constexpr int kIdleUpdates = 100000;

// A key goes down for the turn that starts its move and the next, which
// clears the move's sound event; after it comes up, the rest of the move and
// a turn that clears the landing's sound. No frame meets a sound twice.
const std::vector<int> kHeld = {1, 1};
const std::vector<int> kReleased = {kMoveMs - 1, 1};

enum class Move { kPre, kRoll, kWalk, kDown, kPush };
const char* const kMoveNames[] = {"pre", "roll", "walk", "down", "push"};
const char* const kDirectionNames[] = {"up", "down", "left", "right"};

struct Step {
    int player;
    Move move;
    int direction;
};

// The script, slot by slot in the order it is played. Each player may first
// make one move that scores nothing (a walk onto a neighbouring die or a roll),
// then rolls so that it scores, walks over to another die of its sinking
// group, walks down to the ground once that die is half sunk, and pushes a
// die. Only one of the moves that score nothing is played, and either may be
// left out, as may the walks over. Player 1's first move is a roll Up, the
// key a player is shown first.
const Step kSlots[] = {{0, Move::kPre, NONE},  {0, Move::kRoll, NONE}, {1, Move::kPre, NONE},
                       {1, Move::kRoll, NONE}, {0, Move::kWalk, NONE}, {1, Move::kWalk, NONE},
                       {0, Move::kDown, NONE}, {0, Move::kPush, NONE}, {1, Move::kDown, NONE},
                       {1, Move::kPush, NONE}};

bool Optional(Move move) {
    return move == Move::kPre || move == Move::kWalk;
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

    [[noreturn]] static void Fail(const char* what) {
        std::fprintf(stderr, "plan_game: %s\n", what);
        std::exit(1);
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
    std::vector<std::string> effects;  // the sounds its turns start
};

bool Contains(const std::vector<std::string>& lines, const char* text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// A game of one seed, played step by step.
class Script {
public:
    Script(unsigned seed, ModelLog& log) : game_(0, kBoardSize, kPlayers, seed), log_(log) { log_.NewLines(); }

    const Game& game() const { return game_; }

    // Plays the step; false when it does not do what its slot wants, or when
    // anything else happens meanwhile (a die rises, a player is smashed or
    // carried off, a chain).
    bool Play(const Step& step, Played* played) {
        const int p = step.player, d = step.direction;
        Player& me = game_.players[p];
        if (step.move == Move::kDown) {
            const Event* sink = SinkAt(me.x, me.y);
            if (!sink) return false;
            const int left = sink->due - game_.now;
            if (left > kSinkMs / 2) played->wait.push_back(left - kSinkMs / 2);
        }
        for (const int tick : played->wait)
            Tick(NONE, p, tick, played);

        const CellPos here = {me.x, me.y};
        const CellPos ahead = {here.x + kStepX[d], here.y + kStepY[d]};
        const CellPos beyond = {ahead.x + kStepX[d], ahead.y + kStepY[d]};
        if (!OnBoard(ahead) || me.smashed) return false;
        const int hereState = At(here).state, aheadState = At(ahead).state;
        const Player& other = game_.players[1 - p];
        const CellPos otherAt = {other.x, other.y};
        const std::vector<CellPos> sinkingBefore = Sinking(-1);
        switch (step.move) {
            case Move::kPre:
                if (hereState != OCCUPIED || (aheadState != OCCUPIED && aheadState != FREE)) return false;
                break;
            case Move::kRoll:
                if (hereState != OCCUPIED || aheadState != FREE) return false;
                break;
            case Move::kWalk:
                if (hereState != SINKING || aheadState != SINKING || !InGroup(p, ahead)) return false;
                break;
            case Move::kDown:
                if (hereState != SINKING || aheadState != FREE) return false;
                break;
            case Move::kPush:
                if (hereState != FREE || aheadState != OCCUPIED || !OnBoard(beyond) || At(beyond).state != FREE ||
                    (otherAt.x == ahead.x && otherAt.y == ahead.y))
                    return false;
                break;
        }

        for (const int tick : kHeld)
            Tick(d, p, tick, played);
        for (const int tick : kReleased)
            Tick(NONE, p, tick, played);
        played->lines = log_.NewLines();

        if (risen_ || me.x != ahead.x || me.y != ahead.y || other.x != otherAt.x || other.y != otherAt.y ||
            Contains(played->lines, "Smashing") || Contains(played->lines, "Chain") || !Settled())
            return false;
        std::vector<CellPos> started;
        for (const CellPos cell : Sinking(-1))
            if (!Has(sinkingBefore, cell)) started.push_back(cell);
        switch (step.move) {
            case Move::kPre:
                return started.empty() &&
                       (played->lines.empty() || played->lines == std::vector<std::string>{"Got smash event"});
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
    // One idle turn of the program: the key of `direction` held for player
    // `p`, the clock on by `ms`; the sounds its frame starts are noted.
    void Tick(int direction, int p, int ms, Played* played) {
        for (int i = 0; i < kPlayers; ++i)
            game_.players[i].command = i == p ? direction : NONE;
        game_.Update(static_cast<unsigned>(ms));
        for (const Event& e : game_.events) {
            if (e.kind == RISE_START) risen_ = true;
            if (e.kind == SLIDE_START) played->effects.push_back("slide");
            if (e.kind == LANDED) played->effects.push_back("clunk");
            if (e.kind == RISE_START) played->effects.push_back("zap");
        }
    }

    bool OnBoard(CellPos c) const { return c.x >= 0 && c.y >= 0 && c.x < game_.boardSize && c.y < game_.boardSize; }
    const Cell& At(CellPos c) const { return game_.board[c.x][c.y]; }

    const Event* SinkAt(int x, int y) const {
        for (const Event& e : game_.events)
            if (e.kind == SINK && e.x == x && e.y == y) return &e;
        return nullptr;
    }

    // The sinking dice credited to player p, or all of them for -1.
    std::vector<CellPos> Sinking(int p) const {
        std::vector<CellPos> cells;
        for (int x = 0; x < game_.boardSize; ++x)
            for (int y = 0; y < game_.boardSize; ++y) {
                const Event* sink = SinkAt(x, y);
                if (game_.board[x][y].state == SINKING && sink && (p < 0 || sink->b == p)) cells.push_back({x, y});
            }
        return cells;
    }

    static bool Has(const std::vector<CellPos>& cells, CellPos c) {
        for (const CellPos cell : cells)
            if (cell.x == c.x && cell.y == c.y) return true;
        return false;
    }

    bool InGroup(int p, CellPos c) const { return Has(groups_[p], c); }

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

class Planner {
public:
    Planner(unsigned seed, ModelLog& log) : seed_(seed), log_(log) {}

    // The first steps, in a fixed order of trial, that fill the slots from
    // `slot` on the way they want after `done`; false when there are none.
    bool Search(std::vector<Step>& done, size_t slot) {
        if (slot == std::size(kSlots)) return true;
        const Step wanted = kSlots[slot];
        const bool preDone = Played(done, Move::kPre);
        const bool firstOfPlayer = !PlayedBy(done, wanted.player);
        if (!(wanted.move == Move::kPre && preDone)) {
            for (int d = UP; d <= RIGHT; ++d) {
                if (wanted.player == 0 && firstOfPlayer && d != UP) continue;
                const Step step = {wanted.player, wanted.move, d};
                if (!Plays(done, step, wanted.player == 0 && firstOfPlayer)) continue;
                done.push_back(step);
                if (Search(done, slot + 1)) return true;
                done.pop_back();
            }
        }
        return Optional(wanted.move) && Search(done, slot + 1);
    }

private:
    static bool Played(const std::vector<Step>& steps, Move move) {
        for (const Step& s : steps)
            if (s.move == move) return true;
        return false;
    }

    static bool PlayedBy(const std::vector<Step>& steps, int player) {
        for (const Step& s : steps)
            if (s.player == player) return true;
        return false;
    }

    // Whether the step plays the way its slot wants after `done`, replayed on a
    // fresh game; a first step must roll.
    bool Plays(const std::vector<Step>& done, const Step& step, bool mustRoll) {
        Script script(seed_, log_);
        for (const Step& s : done) {
            ::Played before;
            if (!script.Play(s, &before)) ModelLog::Fail("a step played before no longer plays");
        }
        ::Played played;
        if (!script.Play(step, &played)) return false;
        return !mustRoll || Contains(played.effects, "clunk");
    }

    unsigned seed_;
    ModelLog& log_;
};

// JSON for what the tests read.
class Json {
public:
    void Raw(const std::string& text) { out_ += text; }
    void Key(const char* key) { out_ += std::string("\"") + key + "\": "; }
    void String(const std::string& text) {
        out_ += '"';
        for (const char c : text) {
            if (c == '"' || c == '\\') out_ += '\\';
            out_ += c;
        }
        out_ += '"';
    }
    void Number(long long value) { out_ += std::to_string(value); }
    void Real(double value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.9g", value);
        out_ += buffer;
    }
    template <typename T, typename Each>
    void List(const std::vector<T>& items, Each each) {
        out_ += '[';
        for (size_t i = 0; i < items.size(); ++i) {
            if (i) out_ += ", ";
            each(items[i]);
        }
        out_ += ']';
    }
    const std::string& Text() const { return out_; }

private:
    std::string out_;
};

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

// What a picture of the game shows: every cell with the face on top of its die
// and, sinking, its height and the player it is credited to; where each player
// stands and on what height; the scores.
void WriteBoard(Json& json, const Game& game) {
    json.Raw("{");
    json.Key("cells");
    json.Raw("[");
    for (int x = 0; x < game.boardSize; ++x)
        for (int y = 0; y < game.boardSize; ++y) {
            const Cell& c = game.board[x][y];
            int credit = -1;
            for (const Event& e : game.events)
                if (e.kind == SINK && e.x == x && e.y == y) credit = e.b;
            json.Raw(x || y ? ", {" : "{");
            json.Key("x");
            json.Number(x);
            json.Raw(", ");
            json.Key("y");
            json.Number(y);
            json.Raw(", ");
            json.Key("state");
            json.String(StateName(c.state));
            json.Raw(", ");
            json.Key("top");
            json.Number(Top(c.orientation));
            json.Raw(", ");
            json.Key("height");
            json.Real(c.state == OCCUPIED ? 1.0 : c.state == FREE ? 0.0 : c.height);
            json.Raw(", ");
            json.Key("credit");
            json.Number(credit);
            json.Raw("}");
        }
    json.Raw("], ");
    json.Key("players");
    json.Raw("[");
    for (int p = 0; p < game.playerCount; ++p) {
        const Player& player = game.players[p];
        const Cell& under = game.board[player.x][player.y];
        const double standing = player.smashed || under.state == FREE ? 0.0 : under.state == OCCUPIED ? 1.0 : under.height;
        json.Raw(p ? ", {" : "{");
        json.Key("x");
        json.Number(player.x);
        json.Raw(", ");
        json.Key("y");
        json.Number(player.y);
        json.Raw(", ");
        json.Key("standing");
        json.Real(standing);
        json.Raw(", ");
        json.Key("score");
        json.Number(player.score);
        json.Raw("}");
    }
    json.Raw("]}");
}

void WriteCommon(Json& json, unsigned seed) {
    json.Key("seed");
    json.Number(seed);
    json.Raw(", ");
    json.Key("playerColors");
    json.List(std::vector<D3DCOLOR>(std::begin(kPlayerColors), std::end(kPlayerColors)),
              [&](D3DCOLOR c) { json.Number(c & 0xFFFFFF); });
    json.Raw(", ");
}

void WriteTicks(Json& json, const char* key, const std::vector<int>& ticks) {
    json.Key(key);
    json.List(ticks, [&](int tick) { json.Number(tick); });
    json.Raw(", ");
}

std::string PlanJson() {
    ModelLog log;
    for (unsigned seed = 1; seed != 0; ++seed) {
        std::vector<Step> steps;
        if (!Planner(seed, log).Search(steps, 0)) continue;

        Script script(seed, log);
        Json json;
        json.Raw("{");
        WriteCommon(json, seed);
        json.Key("start");
        WriteBoard(json, script.game());
        json.Raw(", ");
        json.Key("steps");
        json.Raw("[");
        std::vector<std::string> lines;
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            Played played;
            if (!script.Play(step, &played)) ModelLog::Fail("the plan does not play again");
            lines.insert(lines.end(), played.lines.begin(), played.lines.end());
            json.Raw(i ? ", {" : "{");
            json.Key("player");
            json.Number(step.player);
            json.Raw(", ");
            json.Key("move");
            json.String(kMoveNames[static_cast<int>(step.move)]);
            json.Raw(", ");
            json.Key("direction");
            json.String(kDirectionNames[step.direction]);
            json.Raw(", ");
            WriteTicks(json, "wait", played.wait);
            WriteTicks(json, "held", kHeld);
            WriteTicks(json, "released", kReleased);
            json.Key("effects");
            json.List(played.effects, [&](const std::string& e) { json.String(e); });
            json.Raw(", ");
            json.Key("log");
            json.List(lines, [&](const std::string& line) { json.String(line); });
            json.Raw(", ");
            json.Key("board");
            WriteBoard(json, script.game());
            json.Raw("}");
        }
        json.Raw("], ");
        json.Key("updatesBeforeRise");
        json.Number(script.UpdatesBeforeRise());
        json.Raw("}\n");
        return json.Text();
    }
    ModelLog::Fail("no seed lets the script run");
}

std::string BoardJson(unsigned seed) {
    ModelLog log;
    Game game(0, kBoardSize, kPlayers, seed);
    Json json;
    json.Raw("{");
    WriteCommon(json, seed);
    json.Key("start");
    WriteBoard(json, game);
    json.Raw(", ");
    std::vector<int> rises;
    for (int update = 1; update <= kIdleUpdates && !game.gameOver; ++update) {
        game.Update(kIdleUpdateMs);
        for (const Event& e : game.events)
            if (e.kind == RISE_START) rises.push_back(update);
    }
    json.Key("idleRises");
    json.List(rises, [&](int update) { json.Number(update); });
    json.Raw(", ");
    json.Key("filled");
    json.Raw(game.gameOver ? "true" : "false");
    json.Raw("}\n");
    return json.Text();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::string text;
    if (mode == "play" && argc == 2) {
        text = PlanJson();
    } else if (mode == "board" && argc == 3) {
        text = BoardJson(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    } else {
        std::fprintf(stderr, "usage: %s play | board SEED\n", argv[0]);
        return 2;
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}
