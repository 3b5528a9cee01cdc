#include <ctime>

#include "game/game.h"

namespace {

// The start cells (1 and n - 2) need at least three cells per side to lie on the
// board apart from its edge, so smaller sizes are raised to this.
constexpr int kMinBoardSize = 3;

// The orientation after rolling one cell UP, DOWN, LEFT, RIGHT: the die tips over
// its bottom edge on that side, so the face on the opposite side comes to the top.
constexpr int kRollTable[24][4] = {
    {14, 8, 4, 16},  {5, 17, 9, 15},  {10, 12, 18, 6}, {19, 7, 13, 11}, {13, 9, 20, 0},  {21, 1, 10, 14},
    {11, 15, 2, 22}, {3, 23, 12, 8},  {0, 22, 7, 17},  {4, 18, 23, 1},  {20, 2, 19, 5},  {16, 6, 3, 21},
    {2, 20, 17, 7},  {18, 4, 21, 3},  {22, 0, 5, 19},  {6, 16, 1, 23},  {15, 11, 0, 20}, {1, 21, 8, 12},
    {9, 13, 22, 2},  {23, 3, 14, 10}, {12, 10, 16, 4}, {17, 5, 11, 13}, {8, 14, 6, 18},  {7, 19, 15, 9},
};

}  // namespace

Game::Game(int reserved, int boardSize, int playerCount)
    : Game(reserved, boardSize, playerCount, static_cast<unsigned>(time(nullptr))) {}

Game::Game(int reserved, int boardSize, int playerCount, unsigned seed)
    : gameOver(false),
      reserved(reserved),
      boardSize(boardSize < kMinBoardSize ? kMinBoardSize : boardSize),
      playerCount(playerCount < 0 ? 0 : playerCount),
      board(nullptr),
      players(nullptr),
      now(0),
      rollTable{},
      random(seed) {

    const int n = this->boardSize;
    board = new Cell*[n];
    for (int x = 0; x < n; ++x)
        board[x] = new Cell[n];
    // Two draws per cell in x-major order: the board a seed gives depends on it.
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            Cell& c = board[x][y];
            c.state = random.Next() % 2 == 1 ? FREE : OCCUPIED;
            c.orientation = random.Next() % 24;
            c.visited = false;
            c.height = 0.0f;
            c.chain = 0;
        }
    }

    players = new Player[this->playerCount];
    const CellPos starts[4] = {{1, 1}, {n - 2, n - 2}, {1, n - 2}, {n - 2, 1}};
    for (int i = 0; i < this->playerCount; ++i) {
        Player& p = players[i];
        p = Player{0, 0, 0, 0, true, NONE, UP, false};
        // Players after the fourth wait in the corner on whatever was drawn there.
        if (i < 4) {
            p.x = starts[i].x;
            p.y = starts[i].y;
            board[p.x][p.y].state = OCCUPIED;
        }
    }

    for (int o = 0; o < 24; ++o)
        for (int d = 0; d < 4; ++d)
            rollTable[o][d] = kRollTable[o][d];
}

void Game::Seed(unsigned seed) {
    random.Seed(seed);
}

Game::~Game() {
    for (int x = 0; x < boardSize; ++x)
        delete[] board[x];
    delete[] board;
    delete[] players;
}
