// A player's command: one of the four ways, or NONE to stand. It stands alone
// because the online inputs carry it (protocol/tick_input.h), and the server
// that checks them has none of the game.
#pragma once

enum Direction { UP, DOWN, LEFT, RIGHT, NONE };
