// The replays saved in the data folder (session/default_replay_path.h), as
// the menu's Replays page offers them: newest first by the time in their
// names, at most kReplaysOffered, each labelled by room, date and final
// score. A file's score is read when the page first shows it.
#pragma once

#include <string>
#include <vector>

#include "menu/replay_shelf.h"

inline constexpr int kReplaysOffered = 50;

// A file named as DefaultReplayPath names them: CODE-YYYYMMDD-HHMMSS-SEAT.rlvr.
struct ReplayName {
    std::string file;
    std::string room;
    std::string when;  // "YYYYMMDD-HHMMSS", which sorts as time does
};

// The names among `files` that are replays', newest first, at most `cap`.
std::vector<ReplayName> NewestReplays(const std::vector<std::string>& files, size_t cap);

class SavedReplays final : public ReplayShelf {
public:
    // The replays in `folder`.
    explicit SavedReplays(std::string folder);

    int count() const override { return static_cast<int>(names_.size()); }
    std::string Label(int index) override;
    std::string Path(int index) const override { return folder_ + "/" + names_[index].file; }

private:
    std::string folder_;
    std::vector<ReplayName> names_;
    std::vector<std::string> labels_;  // empty until first asked
};
