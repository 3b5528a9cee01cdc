#include <ctime>

#include "game/constants.h"
#include "game/game.h"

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
