// The Replays page's list: the files the program names, newest first, capped,
// each labelled by room, date and final score read from the file.
#include "session/saved_replays.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "protocol/replay_file.h"

namespace {

// Reduces the entries to their file names in the order given, so one vector comparison checks
// selection, order and cap together.
std::vector<std::string> Files(const std::vector<ReplayName>& names) {
    std::vector<std::string> files;
    for (const ReplayName& name : names)
        files.push_back(name.file);
    return files;
}

TEST(SavedReplays, NewestFirstOnlyTheProgramsNamesAndCapped) {
    // The names are not in the expected order, and two refused ones, dated 6 and 7 January, are
    // later than every accepted one: let in by mistake, they would come first and spoil the capped
    // list too.
    const std::vector<std::string> folder = {
        "K7M2QX-20270104-211000-player1.rlvr",
        "K7M2QX-20270104-211000-player2.rlvr",  // the same time: by name
        "AB23CD-20261231-235959-spectator.rlvr",
        "ZZ99ZZ-20270105-080000-player1.rlvr",
        "K7M2Q0-20270106-080000-player1.rlvr",  // no room code
        "ZZ99ZZ-2027010X-080000-player1.rlvr",  // no time
        "ZZ99ZZ-20270107-080000-player1.txt",
        "notes.rlvr",
        "",
    };
    const std::vector<std::string> newest = {
        "ZZ99ZZ-20270105-080000-player1.rlvr",
        "K7M2QX-20270104-211000-player1.rlvr",
        "K7M2QX-20270104-211000-player2.rlvr",
        "AB23CD-20261231-235959-spectator.rlvr",
    };
    EXPECT_EQ(Files(NewestReplays(folder, 10)), newest);
    // The cap of 2 falls between two files of the same time, so the order by name decides that
    // player1 stays and player2 goes.
    EXPECT_EQ(Files(NewestReplays(folder, 2)), std::vector<std::string>(newest.begin(), newest.begin() + 2));
}

TEST(SavedReplays, LabelsByRoomDateAndScoreAndSaysWhatCannotBeRead) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "saved_replays_test";
    // Files left by an earlier run that broke off would change the count.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Replay replay;
    for (int seat = 0; seat < 2; ++seat)
        replay.log.Add(seat, 0, std::vector<TickInput>(3));
    const std::vector<uint8_t> bytes = WriteReplay(replay);
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // list reads them.
    std::ofstream(folder / "K7M2QX-20270104-211500-player1.rlvr", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A well-formed name over bad contents: the file keeps its place in the list, and only its
    // score gives way to a word.
    std::ofstream(folder / "AB23CD-20270104-201500-player2.rlvr") << "no replay";

    SavedReplays shelf(folder.string());
    ASSERT_EQ(shelf.count(), 2);
    EXPECT_EQ(shelf.Label(0), "K7M2QX  2027-01-04 21:15  0 : 0");
    EXPECT_EQ(shelf.Label(1), "AB23CD  2027-01-04 20:15  unreadable");
    EXPECT_EQ(shelf.Path(1), (folder / "AB23CD-20270104-201500-player2.rlvr").string());
    std::filesystem::remove_all(folder);
    EXPECT_EQ(SavedReplays(folder.string()).count(), 0) << "no folder is no replays";
}

}  // namespace
