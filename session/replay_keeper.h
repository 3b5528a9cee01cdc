// An online match's replay in a file, one keeper a match: kept up to date as
// the match goes (so that the page can offer it at any time, and a program
// that dies leaves it behind), and written a last time when the match ends
// for this program, which then says where. A file that cannot be written is
// said on standard error, once, and the game goes on.
#pragma once

#include <string>

class ConfirmedMatch;

class ReplayKeeper {
public:
    // The file `path`; empty: DefaultReplayPath's, by the room, the time of
    // the first write and the seat the match is followed from.
    explicit ReplayKeeper(std::string path) : path_(std::move(path)) {}

    // Each turn: the file rewritten every few seconds of confirmed ticks.
    void Keep(const ConfirmedMatch& match);
    // The match has ended here: written, and where said. Once; later calls do nothing.
    void Save(const ConfirmedMatch& match);

private:
    bool Write(const ConfirmedMatch& match);

    std::string path_;  // empty until first written, when none was named
    int writtenTicks_ = 0;
    bool failed_ = false;
    bool saved_ = false;
};
