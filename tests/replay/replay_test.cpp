// The recorded games must replay to their recorded log and final state: any
// change in how the rules behave shows up here. After a change made on purpose,
// refresh the data with the rolvo_record target.
#include <cstdlib>
#include <ctime>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/replay/random_input.h"
#include "tests/replay/replay.h"

void PrintTo(const RecordedGame& game, std::ostream* os) {
    *os << game.name;
}

namespace {

constexpr std::time_t kSecond = 1767225642;

TEST(RecordingTextTest, RoundTrips) {
    const Recording recording{
        kSecond, {{16, 0}, {0, 0xFF}, {4294967295u, 0b10010001}}, "--cpu 1,2 --level 1"};
    const std::string text = FormatRecording(recording);
    EXPECT_NE(text.find("\noptions --cpu 1,2 --level 1\n16 -\n0 ^v<>WSAD\n4294967295 ^WD\n"),
              std::string::npos)
        << text;
    Recording back;
    ASSERT_EQ(ParseRecording(text, back), "");
    EXPECT_EQ(back.second, recording.second);
    EXPECT_EQ(back.options, recording.options);
    ASSERT_EQ(back.turns.size(), recording.turns.size());
    for (size_t i = 0; i < back.turns.size(); ++i) {
        EXPECT_EQ(back.turns[i].elapsed, recording.turns[i].elapsed) << i;
        EXPECT_EQ(back.turns[i].keys, recording.turns[i].keys) << i;
    }
}

TEST(RecordingTextTest, NamesTheFirstBadLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "no \"second\" line"},
        {"# only a comment\n", "no \"second\" line"},
        {"16 ^\n", "line 1: expected \"second\" and a number of seconds"},
        {"second -5\n", "line 1: expected \"second\" and a number of seconds"},
        {"second 1 2\n", "line 1: expected \"second\" and a number of seconds"},
        {"second 1\n16\n", "line 2: expected milliseconds and the held keys"},
        {"second 1\n\n-1 ^\n", "line 3: expected milliseconds and the held keys"},
        {"second 1\n16 ^x\n", "line 2: expected milliseconds and the held keys"},
        {"second 1\n16 ^^\n", "line 2: expected milliseconds and the held keys"},
        {"second 1\n16 ^ W\n", "line 2: expected milliseconds and the held keys"},
        {"second 1\n4294967296 -\n", "line 2: expected milliseconds and the held keys"},
        {"second 1\noptions\n", "line 2: expected \"options\" and command-line words"},
        {"second 1\noptions --cpu 3\n", "line 2: expected \"options\" and command-line words"},
        {"second 1\n16 -\noptions --cpu 2\n", "line 3: expected milliseconds and the held keys"},
    };
    for (const auto& c : cases) {
        Recording recording;
        EXPECT_EQ(ParseRecording(c.text, recording), c.error) << c.text;
    }
}

// Nothing outside the recording, such as a static left over from an earlier
// game or a computer player's memory of it, may steer a replay.
TEST(PlayTest, PlaysTheSameGameTwiceAlike) {
    Recording recording{kSecond, {}, "--cpu 2"};
    RandomInput input(7);
    for (int i = 0; i < 2000; ++i)
        recording.turns.push_back(input.Next());
    const Playback first = Play(recording);
    const Playback second = Play(recording);
    EXPECT_EQ(FirstDifference(first.log, second.log), "");
    EXPECT_EQ(FirstDifference(first.state, second.state), "");
    EXPECT_NE(first.log, "");
}

class RecordedGameTest : public testing::TestWithParam<RecordedGame> {};

TEST_P(RecordedGameTest, ReplaysToItsLogAndState) {
    const RecordedGame& game = GetParam();
    const std::string base = std::string(ROLVO_REPLAY_DATA) + "/" + game.name;
    const std::string keys = ReadFile(base + ".keys");
    ASSERT_NE(keys, "") << "no " << base << ".keys; the rolvo_record target writes it";
    Recording recording;
    ASSERT_EQ(ParseRecording(keys, recording), "");

    const Playback playback = Play(recording);
    EXPECT_EQ(FirstDifference(ReadFile(base + ".log"), playback.log), "") << game.name << ".log";
    EXPECT_EQ(FirstDifference(ReadFile(base + ".state"), playback.state), "") << game.name << ".state";
    EXPECT_TRUE(Covers(game, playback)) << "the game no longer shows all it is kept for";
}

INSTANTIATE_TEST_SUITE_P(Data, RecordedGameTest, testing::ValuesIn(RecordedGames()),
                         [](const testing::TestParamInfo<RecordedGame>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
