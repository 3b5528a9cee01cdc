// The game model: board, dice, players and the event queue that drives every
// timed change. Pure C++; the rest of the program reads these fields directly.
// Chance comes only from the game's own generator, seeded by the constructor,
// and every rule event is logged with printf, or handed to a GameLog.
#pragma once

#include <vector>

#include "game/direction.h"
#include "game/random.h"

enum CellState { FREE, OCCUPIED, SLIDING_OUT, SLIDING_IN, ROLLING_OUT, ROLLING_IN, SINKING, RISING };

enum EventKind {
    ROLL,
    SLIDE,
    CHANGE_STATE,
    CHECK_MATCH,
    CHECK_ONES,
    RISE,
    SINK,
    CANCEL_SINK,
    TAKE_RISE,
    SMASH,
    ARRIVE,
    WALK,
    CARRY_SLIDE,
    RIDE_ROLL,
    CARRY_ROLL,
    GAME_OVER,
    RISE_START,
    SLIDE_START,
    LANDED
};

struct Cell {
    int state;        // a CellState
    int orientation;  // 0..23; the top shows orientation / 4 + 1 pips
    bool visited;     // flood-fill mark of the match test
    float height;     // body height while sinking or rising, 0..1
    int chain;        // chain value of a sinking die
};

struct Player {
    int x;
    int y;
    int score;
    int reserved;
    bool ready;    // at rest on its cell and free to start a move
    int command;   // a Direction, rewritten by the input every frame
    int facing;    // the last command other than NONE
    bool smashed;  // a die came down on the player at ground level
};

struct Event {
    int kind;  // an EventKind
    int due;   // game time in ms when it fires (compared as unsigned); 0 means the next update
    int x;
    int y;
    int a;
    int b;
};

struct CellPos {
    int x;
    int y;
};

// Where a game's log lines go instead of standard output: one call for each
// line as the rules print it, newline included.
struct GameLog {
    virtual void Line(const char* text) = 0;

protected:
    ~GameLog() = default;
};

struct Game {
    bool gameOver;
    int reserved;
    int boardSize;    // cells per side, at least 3
    int playerCount;  // at least 0
    Cell** board;     // board[x][y]
    Player* players;
    int now;  // game clock in ms
    int rollTable[24][4];
    std::vector<Event> events;
    std::vector<CellPos> cellList;  // the last match group, or the free cells of a rise
    GameRandom random;               // draws the board and the rises
    std::vector<Event> landings;     // LANDED notifications an update holds back until its scan is over
    GameLog* logSink = nullptr;      // null: the log lines go to standard output

    // Sizes below 3 are raised to 3 and a negative player count is taken as 0,
    // so that every start cell lies on the board. The board is dealt from the
    // time in seconds, or from `seed`: the same seed deals the same board.
    Game(int reserved, int boardSize, int playerCount);
    Game(int reserved, int boardSize, int playerCount, unsigned seed);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool CanMove(int player, int direction);
    void TryMove(int player);
    void CheckOnes(int x, int y, int player);
    void CheckMatch(int x, int y, int player);
    void FloodFill(int x, int y, int state);
    void Update(unsigned int elapsed);
    // Reseeds the generator; the rises from here on follow from the seed.
    void Seed(unsigned seed);
};
