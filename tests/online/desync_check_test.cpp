// The desync check of two sides whose sessions get each other's inputs at
// once, and the check's messages as each test lets them through: a game that
// drifts is said on both sides, once, and mended from the host's state.
#include "online/desync_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/online/state_fault.h"

namespace {

constexpr uint32_t kSeed = 77;

class Side : private GameLog, private TickWatcher {
public:
    explicit Side(int seat)
        : session(seat, kSeed, {.inputDelay = 0, .predictionWindow = 8}, this, this),
          check(session, seat, News([this](const char* line) { news.push_back(line); })) {}

    int Count(const std::string& text) const {
        return static_cast<int>(std::count_if(news.begin(), news.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
    int TickSaid(const std::string& text) const {
        for (const std::string& line : news)
            if (line.rfind(text, 0) == 0) return std::stoi(line.substr(text.size()));
        return -1;
    }

    RollbackSession session;
    DesyncCheck check;
    std::vector<std::string> news;

private:
    void Line(const char*) override {}
    void TickRan(int, const Game&) override {}
    void TickConfirmed(const TickRun& confirmed) override { check.Confirmed(confirmed.tick); }
};

class DesyncCheckTest : public testing::Test {
protected:
    // Both sides run `ticks` ticks, each passing its hashes to the other at
    // once, and the host's state to the guest unless `withheld`.
    void Run(int ticks, bool withheld = false) {
        for (int i = 0; i < ticks; ++i) {
            const int tick = host.session.CurrentTick();
            const TickInput inputs[kSeats] = {{static_cast<uint8_t>(tick / 7 % 5), 0},
                                              {static_cast<uint8_t>(tick / 11 % 5), 0}};
            for (Side* side : {&host, &guest}) {
                const int seat = side == &host ? 0 : 1;
                const TickedInput other{tick, inputs[1 - seat]};
                side->session.AddRemoteInputs({&other, 1});
                side->session.AdvanceTick(inputs[seat]);
                side->session.TakeLocalInputs();
            }
            for (const HashMessage& hash : host.check.TakeHashes())
                guest.check.Received(hash);
            for (const HashMessage& hash : guest.check.TakeHashes())
                host.check.Received(hash);
            if (std::optional<SnapshotMessage> state = host.check.RepairToSend(tick + 1); state && !withheld)
                guest.check.Received(*state);
            guest.check.TakeRepair();
        }
    }

    uint64_t HashNow(const Side& side) const { return side.session.ConfirmedHash(side.session.ConfirmedTicks() - 1); }

    Side host{0};
    Side guest{1};
};

TEST_F(DesyncCheckTest, ADriftIsSaidOnBothSidesAtOneTickOnceAndTheHostsStateMendsIt) {
    Run(100);
    EXPECT_TRUE(host.news.empty() && guest.news.empty()) << "the same game";
    ASSERT_TRUE(AddToPlayer1sScore(guest.session));
    Run(100);
    const int found = host.TickSaid("Desync at tick ");
    EXPECT_GE(found, 100);
    EXPECT_LT(found, 100 + DesyncCheck::kHashTicks);
    EXPECT_EQ(guest.TickSaid("Desync at tick "), found);
    EXPECT_EQ(host.Count("Sent our state of tick "), 1);
    EXPECT_EQ(guest.Count("Waiting for the host's state"), 1);
    EXPECT_EQ(guest.Count("Desync repaired: took the host's state of tick "), 1);
    EXPECT_EQ(HashNow(guest), HashNow(host));
    Run(300);
    EXPECT_EQ(host.Count("Desync at"), 1);
    EXPECT_EQ(guest.Count("Desync at"), 1);
    EXPECT_EQ(HashNow(guest), HashNow(host));
}

TEST_F(DesyncCheckTest, TheGuestWaitingForTheHostsStateSaysNoMoreMismatchesUntilItComes) {
    Run(100);
    ASSERT_TRUE(AddToPlayer1sScore(guest.session));
    Run(5 * DesyncCheck::kHashTicks, true);
    EXPECT_EQ(guest.Count("Desync at"), 1);
    EXPECT_EQ(guest.Count("Waiting for the host's state"), 1);
    EXPECT_NE(HashNow(guest), HashNow(host));
    Run(2 * DesyncCheck::kHashTicks);
    EXPECT_EQ(guest.Count("Desync repaired"), 1);
    EXPECT_EQ(HashNow(guest), HashNow(host));
}

// What comes from the server that no side of ours sends: this side's own
// hash, and one of a tick further ahead than the other side can have run.
TEST_F(DesyncCheckTest, HashesNoOtherSideOfOursSendsAreLetBe) {
    Run(100);
    // The next tick whose hashes both sides compare, and one far past it.
    auto hashTickFrom = [](int tick) { return tick - tick % DesyncCheck::kHashTicks + DesyncCheck::kHashTicks - 1; };
    const uint32_t next = hashTickFrom(host.session.ConfirmedTicks());
    const uint32_t farAhead = hashTickFrom(host.session.ConfirmedTicks() + 300);
    host.check.Received(HashMessage{0, next, 1});
    guest.check.Received(HashMessage{1, next, 1});
    host.check.Received(HashMessage{1, farAhead, 1});
    Run(static_cast<int>(farAhead) + 1 - host.session.ConfirmedTicks());
    EXPECT_TRUE(host.news.empty() && guest.news.empty()) << host.news.size() + guest.news.size();
}

// Only the guest takes a state: a host that did would give up the game it
// holds for whatever the server passes it.
TEST_F(DesyncCheckTest, TheHostTakesNoStateSentToIt) {
    Run(100);
    ASSERT_TRUE(AddToPlayer1sScore(guest.session));
    const int tick = guest.session.ConfirmedTicks() - 1;
    SnapshotMessage drifted{static_cast<uint32_t>(tick), {}};
    ASSERT_TRUE(guest.session.SaveConfirmedState(tick, drifted.state));
    const uint64_t before = HashNow(host);
    host.check.Received(drifted);
    host.check.TakeRepair();
    EXPECT_EQ(HashNow(host), before);
    EXPECT_TRUE(host.news.empty()) << host.news.front();
}

}  // namespace
