#include "bench/scene.h"

#include <algorithm>
#include <cstdlib>

#include "game/constants.h"

namespace {

constexpr unsigned kSeed = 7;

struct Board {
    Game& game;

    Cell& at(int x, int y) { return game.board[x][y]; }

    void Queue(int kind, int msLeft, int x, int y, int a, int b) {
        game.events.push_back({kind, game.now + msLeft, x, y, a, b});
    }

    // A sound for the next frame.
    void Announce(int kind, int x, int y) { game.events.push_back({kind, 0, x, y, 0, 0}); }

    // A die leaving (x, y) for (tx, ty), msLeft before it gets there.
    void Move(int kind, int x, int y, int tx, int ty, int direction, int msLeft) {
        const bool roll = kind == ROLL;
        at(x, y).state = roll ? ROLLING_OUT : SLIDING_OUT;
        at(tx, ty).state = roll ? ROLLING_IN : SLIDING_IN;
        const int landed = roll ? game.rollTable[at(x, y).orientation][direction] : at(x, y).orientation;
        Queue(kind, msLeft, x, y, 0, direction);
        Queue(CHANGE_STATE, msLeft, x, y, FREE, direction);
        Queue(CHANGE_STATE, msLeft, tx, ty, OCCUPIED, landed);
        Queue(roll ? CHECK_MATCH : CHECK_ONES, msLeft, tx, ty, 0, landed);
    }

    void Sink(int x, int y, float height, int player) {
        at(x, y).state = SINKING;
        at(x, y).height = height;
        const int msLeft = static_cast<int>(height * kSinkMs);
        Queue(SINK, msLeft, x, y, 0, player);
        Queue(CHANGE_STATE, msLeft, x, y, FREE, 0);
    }

    // The events a rise queues, msAgo after it started.
    void Rise(int x, int y, int msAgo) {
        const int orientation = rand() % 24;
        at(x, y).state = RISING;
        at(x, y).height = kRiseStartHeight;
        Queue(RISE, kRiseMs - msAgo, x, y, orientation, 0);
        Queue(CHANGE_STATE, kRiseMs - msAgo, x, y, OCCUPIED, orientation);
    }
};

void Fill(Game& game, int (*orientation)(int x, int y)) {
    game.gameOver = false;
    game.events.clear();
    game.cellList.clear();
    for (int x = 0; x < game.boardSize; ++x)
        for (int y = 0; y < game.boardSize; ++y)
            game.board[x][y] = Cell{OCCUPIED, orientation(x, y), false, 0.0f, 0};
    for (int p = 0; p < game.playerCount; ++p)
        game.players[p] = Player{p == 0 ? 1 : 5, p == 0 ? 1 : 5, 0, 0, true, NONE, UP, false};
}

int Orientation(int top) {
    return (top - 1) * 4 + rand() % 4;
}

}  // namespace

void SetUpFrameScene(Game& game) {
    srand(kSeed);
    Fill(game, [](int, int) { return rand() % 24; });
    game.now = 50000;
    Board board{game};
    board.Move(ROLL, 1, 3, 2, 3, RIGHT, 150);
    board.Move(ROLL, 5, 1, 5, 0, UP, 80);
    board.Move(SLIDE, 3, 5, 2, 5, LEFT, 200);
    board.Sink(4, 2, 0.8f, 0);
    board.Sink(4, 3, 0.6f, 0);
    board.Sink(1, 5, 0.3f, 1);
    board.Rise(6, 6, 50);

    game.players[0].ready = false;
    board.Queue(WALK, 120, 1, 1, 0, RIGHT);
    board.Queue(ARRIVE, 120, 2, 1, 0, RIGHT);
    game.players[1].facing = LEFT;
}

void SetUpQuietBoard(Game& game) {
    srand(kSeed);
    // Fives and sixes in a chessboard: no two resting neighbours match.
    Fill(game, [](int x, int y) { return Orientation((x + y) % 2 ? 5 : 6); });
    // A hole in the middle, or the board would be full and the game over.
    game.board[3][3].state = FREE;
    game.now = 0;
}

void SetUpBusyQueue(Game& game, unsigned msIntoMoves) {
    SetUpQuietBoard(game);
    Board board{game};

    struct Group {
        int top;
        int size;
        CellPos cells[3];
    };
    const Group groups[] = {
        {3, 3, {{0, 3}, {0, 4}, {0, 5}}}, {2, 2, {{2, 0}, {3, 0}}},         {3, 3, {{6, 0}, {6, 1}, {6, 2}}},
        {2, 2, {{2, 6}, {3, 6}}},         {3, 3, {{4, 2}, {4, 3}, {4, 4}}}, {2, 2, {{6, 4}, {6, 5}}},
        {2, 2, {{2, 2}, {2, 3}}},
    };
    // Matched one after another, 700 ms apart, for either player.
    int player = 0;
    for (const Group& group : groups) {
        for (int i = 0; i < group.size; ++i)
            board.at(group.cells[i].x, group.cells[i].y).orientation = Orientation(group.top);
        game.CheckMatch(group.cells[0].x, group.cells[0].y, player);
        player = 1 - player;
        game.now += 700;
    }
    for (const CellPos rising : {CellPos{3, 2}, CellPos{3, 4}, CellPos{1, 5}}) {
        board.at(rising.x, rising.y).state = FREE;
        board.Announce(RISE_START, rising.x, rising.y);
        board.Rise(rising.x, rising.y, 0);
        game.now += 600;
    }

    // Player 0 rolls its die right, onto a two beside two sinking pairs of twos.
    Cell& rolled = board.at(1, 1);
    while (Top(game.rollTable[rolled.orientation][RIGHT]) != 2)
        rolled.orientation = (rolled.orientation + 1) % 24;
    board.at(2, 1).state = FREE;
    game.players[0].command = RIGHT;
    // Player 1 pushes a one left, next to a sinking die.
    board.at(5, 5).state = FREE;
    board.at(4, 5).orientation = Orientation(1);
    board.at(3, 5).state = FREE;
    game.players[1].command = LEFT;
    game.TryMove(0);
    game.TryMove(1);
    game.now += static_cast<int>(msIntoMoves);
}

void CopyGame(Game& to, const Game& from) {
    to.gameOver = from.gameOver;
    to.now = from.now;
    for (int x = 0; x < from.boardSize; ++x)
        std::copy(from.board[x], from.board[x] + from.boardSize, to.board[x]);
    std::copy(from.players, from.players + from.playerCount, to.players);
    to.events = from.events;
    to.cellList = from.cellList;
}
