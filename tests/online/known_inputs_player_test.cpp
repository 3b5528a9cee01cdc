// Known inputs played straight must print what a rollback session prints of
// the same match, pauses, new games and ends of games included, make the same
// sounds frame by frame, and end on the same state, however many ticks one
// call runs.
#include "online/known_inputs_player.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rollback/session.h"
#include "tests/rollback/random_inputs.h"

namespace {

constexpr uint32_t kSeed = 2024;

// A console: the game's lines and the rest, in the order printed.
struct Console : GameLog {
    void Line(const char* text) override { lines.push_back(text); }
    void Say(const char* line) { lines.push_back(std::string(line) + "\n"); }
    int Count(const std::string& start) const {
        int count = 0;
        for (const std::string& line : lines)
            count += line.starts_with(start);
        return count;
    }
    std::vector<std::string> lines;
};

// The match as a player follows it: a session that confirms each tick as
// both inputs come, as the replay played it before.
class SessionPlay : GameLog, TickWatcher {
public:
    explicit SessionPlay(Console* console)
        : lines_(console, [console](const char* line) { console->Say(line); }),
          session_(0, kSeed, {0, 30}, this, this) {}

    void Run(const MatchLog& log, int end) {
        for (int tick = session_.CurrentTick(); tick < end; ++tick) {
            const TickedInput seat1{tick, log.At(1, tick)};
            ASSERT_TRUE(session_.AddRemoteInputs({&seat1, 1}));
            ASSERT_TRUE(session_.AdvanceTick(log.At(0, tick)));
        }
    }
    void Stop() { lines_.SayHash(session_.CurrentTick() - 1, Hash(session_.CurrentTick() - 1)); }
    uint64_t Hash(int tick) const { return session_.ConfirmedHash(tick); }

    SoundCues cues;

private:
    void Line(const char* text) override { lines_.GameLine(text); }
    void TickRan(int tick, const Game& game) override { cues.Seen(tick, game); }
    void TickConfirmed(const TickRun& run) override { lines_.Confirmed(run, Hash(run.tick)); }

    ConfirmedLines lines_;
    RollbackSession session_;
};

std::vector<std::string> Cues(const std::vector<Event>& events) {
    std::vector<std::string> cues;
    for (const Event& e : events)
        cues.push_back(std::to_string(e.kind) + " at " + std::to_string(e.x) + "," + std::to_string(e.y));
    return cues;
}

TEST(KnownInputsPlayer, PrintsAndSoundsAsTheSessionDoesHoweverManyTicksACallRuns) {
    RandomInputs seats[] = {RandomInputs(1, {.pause = 900, .newGame = 0}),
                            RandomInputs(2, {.pause = 0, .newGame = 3000})};
    MatchLog log;
    Console played, expected;
    KnownInputsPlayer player(kSeed, &played, [&](const char* line) { played.Say(line); });
    SessionPlay session(&expected);
    // A backlog to catch up on at once, then each seat's inputs in runs of
    // their own lengths, so that one is often ahead of the other.
    const int runs[kSeats] = {47, 61};
    for (int frame = 0; log.BothTicks() < 12000; ++frame) {
        for (int seat = 0; seat < kSeats; ++seat)
            for (int i = 0; i < (frame == 0 ? 3000 : runs[seat]); ++i)
                log.Add(seat, seats[seat].Next());
        const int before = player.CurrentTick();
        const size_t end = frame % 3 == 2 ? before + 5 : SIZE_MAX;
        const int due = static_cast<int>(std::min(end, log.BothTicks())) - before;
        player.StartFrame();
        session.cues.StartFrame();
        ASSERT_EQ(player.RunUpTo(log, end), due) << "frame " << frame;
        session.Run(log, before + due);
        ASSERT_EQ(player.CurrentTick(), before + due);
        ASSERT_EQ(Cues(player.freshSounds()), Cues(session.cues.fresh())) << "frame " << frame;
    }
    EXPECT_EQ(player.RunUpTo(log, 0), 0);
    player.Stop();
    player.Stop();
    session.Stop();

    EXPECT_EQ(played.lines, expected.lines);
    const int last = player.CurrentTick() - 1;
    EXPECT_EQ(player.HashAfter(last), session.Hash(last));
    // The match had all there is to tell.
    EXPECT_GE(played.Count("Game over!!"), 1);
    EXPECT_EQ(played.Count("Confirmed tick "), played.Count("Game over!!") + 1);
    EXPECT_GE(played.Count("New game at tick "), 1);
    EXPECT_GE(played.Count("Game paused at tick "), 1);
    EXPECT_GE(played.Count("Game resumed at tick "), 1);
}

}  // namespace
