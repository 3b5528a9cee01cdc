// Two sessions joined by an in-memory link, driven by a test clock: what each
// side confirms must be what one machine gets playing the same inputs straight.
#include "rollback/session.h"

#include <algorithm>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/snapshot.h"
#include "tests/rollback/random_inputs.h"
#include "tests/rollback/straight_game.h"

namespace {

constexpr uint32_t kMatchSeed = 2024;

// One direction of the link: messages arrive in the order sent (as over TCP),
// each after the latency and a jitter drawn from a seed.
class Pipe {
public:
    Pipe(int latencyMs, int jitterMs, uint32_t seed) : latencyMs_(latencyMs), jitterMs_(jitterMs), random_(seed) {}

    void Send(int nowMs, std::span<const TickedInput> inputs) {
        if (inputs.empty()) return;
        const int jitter = jitterMs_ > 0 ? random_.Next() % (jitterMs_ + 1) : 0;
        lastArrival_ = std::max(lastArrival_, nowMs + latencyMs_ + jitter);
        messages_.push_back({lastArrival_, {inputs.begin(), inputs.end()}});
    }

    // Everything that has arrived by `nowMs`.
    std::vector<TickedInput> Receive(int nowMs) {
        std::vector<TickedInput> arrived;
        while (!messages_.empty() && messages_.front().arrival <= nowMs) {
            arrived.insert(arrived.end(), messages_.front().inputs.begin(), messages_.front().inputs.end());
            messages_.pop_front();
        }
        return arrived;
    }

private:
    struct Message {
        int arrival;
        std::vector<TickedInput> inputs;
    };

    const int latencyMs_;
    const int jitterMs_;
    GameRandom random_;
    int lastArrival_ = 0;
    std::deque<Message> messages_;
};

// One player's machine: frames of 10 to 22 ms, the ticks each frame makes
// due, the inputs of a random player, and what the session confirms.
class Side : public GameLog {
public:
    Side(int player, uint32_t seed, RollbackSettings settings, RandomInputs::Rates rates, bool printsOnStdout)
        : session(player, kMatchSeed, settings, printsOnStdout ? nullptr : this),
          inputs_(seed + player, rates),
          frames_(seed + 100 + player),
          nextFrameMs_(player * 7) {}

    void Line(const char* text) override { lines.push_back(text); }

    void Frame(int nowMs, int lastTick, Pipe& out) {
        if (nowMs < nextFrameMs_) return;
        const int elapsed = 10 + frames_.Next() % 13;
        nextFrameMs_ += elapsed;
        for (int due = clock_.Advance(elapsed); due > 0; --due) {
            if (session.CurrentTick() == lastTick + 1 || session.MustHold()) break;
            session.AdvanceTick(inputs_.Next());
        }
        const std::span<const TickedInput> taken = session.TakeLocalInputs();
        for (const TickedInput& in : taken) {
            given.resize(std::max<size_t>(given.size(), in.tick + 1));
            given[in.tick] = in.input;
        }
        out.Send(nowMs, taken);
        Collect();
    }

    void Receive(int nowMs, Pipe& in) {
        const std::vector<TickedInput> arrived = in.Receive(nowMs);
        if (arrived.empty()) return;
        EXPECT_TRUE(session.AddRemoteInputs(arrived));
        Collect();
    }

    RollbackSession session;
    std::vector<uint64_t> hashes;  // of each confirmed tick, as it was confirmed
    std::vector<std::string> lines;
    std::vector<TickInput> given;  // the input this side gave for each tick

private:
    void Collect() {
        while (static_cast<int>(hashes.size()) < session.ConfirmedTicks())
            hashes.push_back(session.ConfirmedHash(static_cast<int>(hashes.size())));
    }

    RandomInputs inputs_;
    TickClock clock_;
    GameRandom frames_;
    int nextFrameMs_;
};

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line + "\n");
    return lines;
}

// The first line where two consoles part, or "" when they read the same.
std::string FirstDifference(const std::vector<std::string>& side, const std::vector<std::string>& straight) {
    for (size_t i = 0; i < std::max(side.size(), straight.size()); ++i) {
        const std::string a = i < side.size() ? side[i] : "(nothing)\n";
        const std::string b = i < straight.size() ? straight[i] : "(nothing)\n";
        if (a != b) return "line " + std::to_string(i + 1) + ": " + a + "   straight: " + b;
    }
    return "";
}

struct Link {
    int roundTripMs;
    int jitterMs;
    int predictionWindow;
};

class SessionsOverALink : public testing::TestWithParam<Link> {};

// Player 0's console is standard output, player 1's a GameLog: both must
// read line for line as the straight game's, every line once.
TEST_P(SessionsOverALink, ConfirmEveryTickAsTheStraightGameWent) {
    constexpr int kLastTick = 2999;
    const Link link = GetParam();
    const RollbackSettings settings{2, link.predictionWindow};
    const RandomInputs::Rates rates{700, 1200};
    const uint32_t seed = link.roundTripMs + link.predictionWindow;
    Side first(0, seed, settings, rates, true), second(1, seed, settings, rates, false);
    Pipe toSecond(link.roundTripMs / 2, link.jitterMs, 1), toFirst(link.roundTripMs / 2, link.jitterMs, 2);

    testing::internal::CaptureStdout();
    const auto done = [&](const Side& s) { return s.session.ConfirmedTicks() == kLastTick + 1; };
    for (int now = 0; now < 10 * 16 * kLastTick && !(done(first) && done(second)); ++now) {
        first.Receive(now, toFirst);
        second.Receive(now, toSecond);
        first.Frame(now, kLastTick, toSecond);
        second.Frame(now, kLastTick, toFirst);
    }
    first.lines = SplitLines(testing::internal::GetCapturedStdout());
    ASSERT_TRUE(done(first) && done(second)) << "the sessions stopped at ticks " << first.session.ConfirmedTicks()
                                             << " and " << second.session.ConfirmedTicks();

    StraightGame straight(kMatchSeed);
    int newGames = 0, pauses = 0;
    for (int tick = 0; tick <= kLastTick; ++tick) {
        straight.Run(tick, first.given[tick], second.given[tick]);
        const uint64_t hash = StateHash(*straight.game);
        ASSERT_EQ(first.hashes[tick], hash) << "player 1's side, tick " << tick;
        ASSERT_EQ(second.hashes[tick], hash) << "player 2's side, tick " << tick;
        const int flags = first.given[tick].flags | second.given[tick].flags;
        newGames += (flags & NEW_GAME) != 0;
        pauses += (flags & PAUSE_TOGGLE) != 0;
    }
    EXPECT_GT(newGames, 0);
    EXPECT_GT(pauses, 1);
    EXPECT_EQ(FirstDifference(first.lines, straight.lines), "");
    EXPECT_EQ(FirstDifference(second.lines, straight.lines), "");
    EXPECT_GT(straight.lines.size(), 10u);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(first.session.game().players[p].score, straight.game->players[p].score) << p;
        EXPECT_EQ(second.session.game().players[p].score, straight.game->players[p].score) << p;
    }
}

// The last case waits for the other side more often than it guesses.
INSTANTIATE_TEST_SUITE_P(RoundTrips, SessionsOverALink,
                         testing::Values(Link{0, 0, 30}, Link{50, 10, 30}, Link{150, 30, 30}, Link{300, 60, 30},
                                         Link{150, 30, 4}),
                         [](const testing::TestParamInfo<Link>& info) {
                             return std::to_string(info.param.roundTripMs) + "ms_window" +
                                    std::to_string(info.param.predictionWindow);
                         });

// Both sides advance a tick and hand each other their inputs at once.
void PlayInStep(RollbackSession& first, RandomInputs& firstInputs, RollbackSession& second,
                RandomInputs& secondInputs, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        ASSERT_TRUE(first.AdvanceTick(firstInputs.Next()));
        ASSERT_TRUE(second.AdvanceTick(secondInputs.Next()));
        ASSERT_TRUE(second.AddRemoteInputs(first.TakeLocalInputs()));
        ASSERT_TRUE(first.AddRemoteInputs(second.TakeLocalInputs()));
    }
}

TEST(Session, HoldsAtThePredictionWindowUntilTheOtherSideCatchesUp) {
    RollbackSession session(0, kMatchSeed, {2, 5});
    int run = 0;
    while (session.AdvanceTick({})) ++run;
    EXPECT_EQ(run, 5);
    EXPECT_TRUE(session.MustHold());
    EXPECT_EQ(session.TicksAhead(), 5);
    EXPECT_EQ(session.ConfirmedTicks(), 0);

    ASSERT_TRUE(session.AddRemoteInputs(std::vector<TickedInput>{{1, {}}, {0, {}}}));
    EXPECT_EQ(session.ConfirmedTicks(), 2);
    EXPECT_EQ(session.TicksAhead(), 3);
    EXPECT_TRUE(session.AdvanceTick({}));
    EXPECT_TRUE(session.AdvanceTick({}));
    EXPECT_FALSE(session.AdvanceTick({}));
    EXPECT_EQ(session.CurrentTick(), 7);
}

// The ticks before the first delayed input run with none, and the other side
// is told so.
TEST(Session, LocalInputTakesEffectAfterTheInputDelay) {
    for (const int delay : {0, 2, 5}) {
        RollbackSession session(1, kMatchSeed, {delay, 30});
        for (int tick = 0; tick <= delay; ++tick) {
            ASSERT_TRUE(session.AdvanceTick(tick == 0 ? TickInput{LEFT, 0} : TickInput{}));
            EXPECT_EQ(session.game().players[1].facing, tick == delay ? LEFT : UP) << "delay " << delay;
        }
        const std::span<const TickedInput> sent = session.TakeLocalInputs();
        ASSERT_EQ(sent.size(), static_cast<size_t>(2 * delay + 1)) << "delay " << delay;
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].tick, static_cast<int>(i));
            EXPECT_EQ(sent[i].input.command, static_cast<int>(i) == delay ? LEFT : NONE);
        }
        EXPECT_TRUE(session.TakeLocalInputs().empty());
    }
}

TEST(Session, RefusesInputsNoPeerCouldSend) {
    const TickedInput cases[] = {
        {-1, {}},
        {0, {NONE + 1, 0}},
        {0, {NONE, REMATCH << 1}},
        {RollbackSession::kMaxPredictionWindow * 8, {}},
    };
    for (const TickedInput& bad : cases) {
        RollbackSession session(0, kMatchSeed);
        ASSERT_TRUE(session.AdvanceTick({}));
        EXPECT_FALSE(session.AddRemoteInputs(std::vector<TickedInput>{{0, {}}, bad})) << bad.tick;
        EXPECT_EQ(session.ConfirmedTicks(), 0) << "took the good input beside the bad";
        EXPECT_TRUE(session.AddRemoteInputs(std::vector<TickedInput>{{0, {}}}));
        EXPECT_EQ(session.ConfirmedTicks(), 1);
    }
}

// A side that went wrong (here: dealt from another seed) takes the other's
// state of a confirmed tick, and from then on confirms what the other does.
TEST(Session, RepairsADesyncWithTheOtherSidesConfirmedState) {
    RollbackSession host(0, kMatchSeed), other(1, kMatchSeed + 1);
    RandomInputs hostInputs(1, {}), otherInputs(2, {});
    PlayInStep(host, hostInputs, other, otherInputs, 100);
    ASSERT_NE(host.ConfirmedHash(90), other.ConfirmedHash(90));

    std::vector<uint8_t> state;
    ASSERT_TRUE(host.SaveConfirmedState(host.ConfirmedTicks() - 20, state));
    const uint64_t before = StateHash(other.game());
    std::vector<uint8_t> notConfirmed = state;
    notConfirmed[0] = static_cast<uint8_t>(host.ConfirmedTicks() + 1);
    std::vector<uint8_t> badPause = state;
    badPause[4] = 2;
    std::vector<uint8_t> badGame = state;
    badGame[5] ^= 1;
    for (const std::vector<uint8_t>& bad : {notConfirmed, badPause, badGame, std::vector<uint8_t>(state.begin(), state.end() - 1)}) {
        EXPECT_FALSE(other.LoadConfirmedState(bad.data(), bad.size()));
        EXPECT_EQ(StateHash(other.game()), before);
    }

    ASSERT_TRUE(other.LoadConfirmedState(state.data(), state.size()));
    EXPECT_EQ(StateHash(other.game()), StateHash(host.game()));
    PlayInStep(host, hostInputs, other, otherInputs, 300);
    for (int tick = host.ConfirmedTicks() - Timeline::kDepth; tick < host.ConfirmedTicks(); ++tick)
        ASSERT_EQ(host.ConfirmedHash(tick), other.ConfirmedHash(tick)) << tick;
}

// Told of every run of a tick, again after going back, and of each tick once
// it is confirmed: once, in order, after the run that left the confirmed state.
class Watcher : public TickWatcher {
public:
    void TickRan(int tick, const Game& game) override {
        ++runs;
        lastRun[tick] = StateHash(game);
    }
    void TickConfirmed(const TickRun& run) override {
        confirmed.push_back(run.tick);
        EXPECT_EQ(lastRun[run.tick], session->ConfirmedHash(run.tick)) << run.tick;
    }

    RollbackSession* session = nullptr;
    int runs = 0;
    std::map<int, uint64_t> lastRun;
    std::vector<int> confirmed;
};

TEST(Session, AWatcherSeesEveryRunOfATickAndEachTickConfirmedOnceInOrder) {
    Watcher watcher;
    RollbackSession session(0, kMatchSeed, {2, 30}, nullptr, &watcher);
    watcher.session = &session;
    for (int tick = 0; tick < 20; ++tick)
        ASSERT_TRUE(session.AdvanceTick({}));
    EXPECT_EQ(watcher.runs, 20);

    // Player 2 went left from tick 5, not as guessed: ticks 5 to 19 run again.
    std::vector<TickedInput> remote;
    for (int tick = 0; tick < 10; ++tick)
        remote.push_back({tick, {static_cast<uint8_t>(tick < 5 ? NONE : LEFT), 0}});
    ASSERT_TRUE(session.AddRemoteInputs(remote));
    EXPECT_EQ(watcher.runs, 35);
    EXPECT_EQ(watcher.confirmed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

}  // namespace

// What a session tells of each tick it confirms, and the lines it printed.
class Confirmations : public GameLog, public TickWatcher {
public:
    void Line(const char* text) override { lines_ += text; }
    void TickRan(int, const Game&) override {}
    void TickConfirmed(const TickRun& run) override {
        runs.push_back(run);
        if (lines_.find("Game over!!\n") != std::string::npos) gameOverLines.push_back(run.tick);
        lines_.clear();
    }

    std::vector<TickRun> runs;
    std::vector<int> gameOverLines;  // the ticks that printed the end of a game

private:
    std::string lines_;
};

// Each confirmed tick is handed the inputs it ran with, by seat, though the
// other side's came late and the session ran it on a guess first; and it ends
// a game where the rules print so, not on the ticks that stay over after it.
TEST(Session, AConfirmedTickIsHandedItsInputsAndWhetherItEndedAGame) {
    // Both stand still but for these ticks, so the board fills up, twice.
    const struct {
        int tick;
        int seat;
        TickInput input;
    } given[] = {
        {40, 0, {LEFT, 0}},          {40, 1, {UP, 0}},           {300, 0, {NONE, PAUSE_TOGGLE}},
        {360, 1, {RIGHT, PAUSE_TOGGLE}}, {2600, 1, {NONE, NEW_GAME}}, {2600, 0, {DOWN, PAUSE_TOGGLE}},
        {2700, 1, {NONE, PAUSE_TOGGLE}}, {5000, 0, {NONE, NEW_GAME | PAUSE_TOGGLE}},
    };
    auto input = [&](int seat, int tick) {
        for (const auto& g : given)
            if (g.seat == seat && g.tick == tick) return g.input;
        return TickInput{};
    };
    constexpr int kTicks = 7000;
    constexpr int kLocal = 1;
    Confirmations told;
    RollbackSession session(kLocal, kMatchSeed, {2, 30}, &told, &told);
    int remoteSent = 0;
    auto sendRemote = [&](int end) {
        std::vector<TickedInput> inputs;
        for (; remoteSent < end; ++remoteSent)
            inputs.push_back({remoteSent, input(1 - kLocal, remoteSent)});
        ASSERT_TRUE(session.AddRemoteInputs(inputs));
    };
    for (int tick = 0; tick < kTicks; ++tick) {
        if (tick % 8 == 0) sendRemote(std::max(tick - 5, 0));
        ASSERT_TRUE(session.AdvanceTick(input(kLocal, tick + 2)));
    }
    sendRemote(kTicks);

    ASSERT_EQ(told.runs.size(), static_cast<size_t>(kTicks));
    std::vector<int> ended;
    for (int tick = 0; tick < kTicks; ++tick) {
        const TickRun& run = told.runs[tick];
        ASSERT_EQ(run.tick, tick);
        for (int seat = 0; seat < Timeline::kPlayers; ++seat)
            EXPECT_EQ(run.inputs[seat], input(seat, tick)) << "tick " << tick << ", seat " << seat;
        if (run.endedGame) ended.push_back(tick);
    }
    EXPECT_EQ(ended, told.gameOverLines);
    EXPECT_EQ(ended.size(), 2u);
}
