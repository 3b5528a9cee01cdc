// The program's command line. The game itself has no options: these choose
// what is around it.
#pragma once

#include <optional>
#include <string>

#include "settings/settings.h"

// --server and --save-replay serve the menu's online play too.
struct Options {
    bool hud = true;                    // --no-hud: no text over the picture
    bool computer[2] = {false, false};  // --cpu 2, --cpu 1,2: players the computer steers
    int level = kDefaultComputerLevel;  // --level 1 to 3: the computer's strength
    std::optional<unsigned> seed;       // --seed N: the first board dealt from N, not from the clock
    bool help = false;                  // --help
    bool host = false;                  // --host: make a room for online play, as player 1
    std::string join;                   // --join CODE: play online in that room, as player 2
    bool quick = false;                 // --quick: play online whoever else is waiting
    std::string server;                 // --server HOST:PORT: the server of online play; empty: the default
    std::string watch;                  // --watch CODE: follow the match in that room, playing no seat
    std::string saveReplay;             // --save-replay FILE: where the online match's replay goes
    std::string replay;                 // --replay FILE: play a replay file back
    bool menu = false;                  // --menu: open on the main menu, over a dealt board

    bool online() const { return host || !join.empty() || quick || !watch.empty(); }
    // Watching or playing a replay back, the keys change nothing of the game.
    bool keysPlay() const { return watch.empty() && replay.empty(); }
};

// Reads a command line of words separated by blanks (what WinMain gets). On a
// word it does not know, says what is wrong in *error and returns false. A
// room code may come in small letters; it is kept in capitals.
bool ParseOptions(const char* commandLine, Options* options, std::string* error);

// The usage text, one option a line.
const char* OptionsUsage();
