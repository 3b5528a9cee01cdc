// A game's state at one moment, to go back to: everything that decides what
// the game does next. Loading a snapshot makes the game go on exactly as the
// saved one would have: the same states, the same draws, the same log lines.
//
// Held: the cells (visited marks included), the players, the clock, the game
// over flag, the event queue and the generator. Not held: what the game is
// built with and play never changes (the board size and the player count,
// which a snapshot only records to be checked, the roll table, `reserved`),
// the log sink, and the scratch lists `cellList` and `landings`, which the
// rules clear before every use.
//
// The state's bytes are defined once, by WriteSnapshot: fixed widths, little
// endian, fields in a fixed order, floats by their bit pattern. StateHash
// hashes the same bytes, so equal states hash alike on every build, natively
// and in WebAssembly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/game.h"

struct GameSnapshot {
    int boardSize = 0;
    int playerCount = 0;
    std::vector<Cell> cells;  // x-major: cells[x * boardSize + y]
    std::vector<Player> players;
    int now = 0;
    bool gameOver = false;
    std::vector<Event> events;
    GameRandom random;
};

// Once a snapshot has been saved into, saving and loading take nothing from
// the heap unless the queue grows past every length it has held (a snapshot
// makes room for a generous queue the first time).
void SaveSnapshot(const Game& game, GameSnapshot& out);
// The game must have the snapshot's board size and player count.
void LoadSnapshot(Game& game, const GameSnapshot& in);

uint64_t StateHash(const Game& game);
uint64_t StateHash(const GameSnapshot& snapshot);

// Appends the snapshot's bytes to `out`.
void WriteSnapshot(const GameSnapshot& snapshot, std::vector<uint8_t>& out);

// Reads what WriteSnapshot wrote. Input from elsewhere is checked whole: the
// format, every length, and every value against what the rules ever make
// (a state, an orientation, a cell on the board, a player of the game), so
// that the game can run and draw whatever is accepted. False, with `out` in
// an unspecified state, for anything else.
bool ReadSnapshot(const uint8_t* data, size_t size, GameSnapshot& out);
