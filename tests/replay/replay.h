// Recorded games: the calendar second a game starts in and, for every idle turn,
// the players' held keys and the milliseconds since the previous turn. Playing
// one drives the game the way the main loop does (keys, ProcessInput, Update)
// and gives back its log and final state, which must never change unless a rule
// changes on purpose.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "game/game.h"

// The eight keys that steer the players, in the order of their bits in Turn::keys
// and of their letters in the text form: ^ v < > for the arrows, then W S A D.
inline constexpr int kKeyCount = 8;
extern const int kKeyCodes[kKeyCount];
extern const char kKeyLetters[kKeyCount + 1];

struct Turn {
    unsigned elapsed;  // ms since the previous idle turn
    unsigned keys;     // bit i set while kKeyCodes[i] is held
};

struct Recording {
    std::time_t second;  // the second the game started in, which seeds it
    std::vector<Turn> turns;
    // Command-line words for what plays around the game, such as computer
    // players: "--cpu 2 --level 3". Empty for two players at the keyboard.
    std::string options;
};

// The text form: a comment, "second S", "options WORDS" when there are any,
// then one line per turn, "elapsed keys", with "-" for no key held.
std::string FormatRecording(const Recording& recording);
// Returns an empty string on success, else what is wrong and on which line.
std::string ParseRecording(const std::string& text, Recording& recording);

// Collects everything written to standard output, through printf or the file
// descriptor, until Finish.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    long Size();  // bytes written so far
    std::string Finish();

private:
    std::FILE* file_;
    int saved_;
};

// Sets g_keys from a turn's bits, releasing every other key.
void HoldKeys(unsigned keys);

// True when this update made a die start rising (its RISE_START is queued).
bool RiseStarted(const Game& game, unsigned elapsed);

struct Playback {
    std::string log;    // every line prefixed with the number of the turn that printed it
    std::string state;  // the final state, one record per line
    int rises = 0;
};

// A 7 by 7 game for two players, as the program plays it: the keys, the
// keyboard mapping, the computer players' turn, the update.
Playback Play(const Recording& recording);

// The cells, players, clock and queue, in a stable text form.
std::string StateDigest(const Game& game);

// The first line where two texts differ, or an empty string when they are equal.
std::string FirstDifference(const std::string& expected, const std::string& actual);

// The recorded games kept in tests/replay/data: NAME.keys, NAME.log and NAME.state.
struct RecordedGame {
    const char* name;
    int turns;
    std::vector<std::string> mustShow;  // log texts that make the game worth keeping
    const char* options = "";           // Recording::options
};
const std::vector<RecordedGame>& RecordedGames();

// Whether a game's log shows every text it must, with at least one rise.
bool Covers(const RecordedGame& game, const Playback& playback);

std::string ReadFile(const std::string& path);
