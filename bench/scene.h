// The game states the benchmarks measure, built through the model's public
// fields and operations. Every state is the same on every run.
#pragma once

#include "game/game.h"

// A full board in mid-play for one frame: 46 dice, of which 2 rolling, 1
// sliding, 3 sinking (one below half height) and 1 rising with its beam;
// player 0 walking over the dice tops, player 1 at rest on a die.
void SetUpFrameScene(Game& game);

// The busy board's dice at rest, with an empty queue and no key held.
void SetUpQuietBoard(Game& game);

// A board with a busy queue: seven groups sinking, three dice rising, a roll
// and a push under way, msIntoMoves after the two moves began. The roll lands
// beside two sinking groups of its number (a chain), the push puts a one next
// to a sinking die.
void SetUpBusyQueue(Game& game, unsigned msIntoMoves);

// Copies everything Update reads and writes from one game of the same size
// into another; no allocation once the vectors have grown to size.
void CopyGame(Game& to, const Game& from);
