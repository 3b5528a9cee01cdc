// Where a match's replay goes when no file is named: one file a seat, so
// that the players and spectators of one match on one account keep theirs.
#include "session/default_replay_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "online/confirmed_match.h"
#include "session/replay_keeper.h"

namespace {

TEST(DefaultReplayPath, NamesTheRoomTheTimeAndTheSeatUnderTheDataFolder) {
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t when = 1830633000;  // 2028-01-04 21:10:00 UTC
    const struct {
        const char* seat;
        const char* dataHome;  // null: unset
        const char* path;
    } cases[] = {
        {"player1", "/data", "/data/rolvo/replays/K7M2QX-20280104-211000-player1.rlvr"},
        {"player2", "/data", "/data/rolvo/replays/K7M2QX-20280104-211000-player2.rlvr"},
        {"spectator", "", "/home/ann/.local/share/rolvo/replays/K7M2QX-20280104-211000-spectator.rlvr"},
        {"player1", nullptr, "/home/ann/.local/share/rolvo/replays/K7M2QX-20280104-211000-player1.rlvr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DefaultReplayPath("K7M2QX", c.seat, when, c.dataHome, "/home/ann"), c.path);
    }
    unsetenv("TZ");
    tzset();
}

// A side of a match with a few confirmed ticks, seated as `status` says.
class FollowedMatch : public ConfirmedMatch {
public:
    explicit FollowedMatch(OnlineStatus status) : status_(status) {
        for (int seat = 0; seat < 2; ++seat)
            replay_.log.Add(seat, 0, std::vector<TickInput>(2));
    }
    const OnlineStatus& status() const override { return status_; }
    int ConfirmedTicks() const override { return 2; }
    Replay ConfirmedReplay() const override { return replay_; }

private:
    OnlineStatus status_;
    Replay replay_;
};

// Host, guest and a spectator on one account save within the same second.
TEST(ReplayKeeper, EachSeatOfOneMatchOnOneAccountKeepsAFileOfItsOwn) {
    const std::filesystem::path dataHome = testing::TempDir() + "rolvo_replay_names_test";
    std::filesystem::remove_all(dataHome);
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    std::vector<FollowedMatch> sides;
    for (const auto& [host, spectator] : {std::pair{true, false}, {false, false}, {false, true}}) {
        OnlineStatus status;
        std::snprintf(status.code, sizeof status.code, "K7M2QX");
        status.host = host;
        status.spectator = spectator;
        sides.emplace_back(status);
    }
    testing::internal::CaptureStdout();
    for (const FollowedMatch& side : sides)
        ReplayKeeper("").Save(side);
    const std::string said = testing::internal::GetCapturedStdout();
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dataHome / kReplayFolder))
        files.insert(entry.path().filename());
    EXPECT_EQ(files.size(), sides.size()) << said;
    for (const char* seat : {"-player1.rlvr", "-player2.rlvr", "-spectator.rlvr"})
        EXPECT_NE(said.find(seat), std::string::npos) << said;
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(dataHome);
}

}  // namespace
