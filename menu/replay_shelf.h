// The saved replays as the menu offers them, newest first. The session reads
// the folder and the files; the menu only asks for what it shows.
#pragma once

#include <string>

class ReplayShelf {
public:
    virtual ~ReplayShelf() = default;
    virtual int count() const = 0;
    // "K7M2QX  2027-01-04 21:15  34 : 21": read at the first asking, so that
    // only the replays shown are ever played through for their score.
    virtual std::string Label(int index) = 0;
    virtual std::string Path(int index) const = 0;
};
