// The computer player's choices on small boards laid out for each, played
// through the real update: what it must find, from which level on, and what
// the game then logs.
#include "bot/computer_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "tests/game/board_fixture.h"

namespace {

constexpr unsigned kTurnMs = 16;

class ComputerTest : public BoardTest {
protected:
    // An empty board, both players at ground level where BoardTest puts them,
    // and a clock well past the start.
    void Fresh() {
        SetUp();
        g.events.clear();
        g.now = 1000;
        for (int i = 0; i < 2; ++i)
            g.players[i] = Player{g.players[i].x, g.players[i].y, 0, 0, true, NONE, UP, false};
    }

    int Top(int orientation) const { return orientation / 4 + 1; }

    int Rolled(int orientation, std::initializer_list<int> directions) const {
        for (const int d : directions)
            orientation = g.rollTable[orientation][d];
        return orientation;
    }

    // The first orientation that does not show `top` and shows it after the rolls.
    int ShowingAfter(int top, std::initializer_list<int> directions) const {
        for (int o = 0; o < 24; ++o)
            if (Top(o) != top && Top(Rolled(o, directions)) == top) return o;
        return -1;
    }

    void OnDie(int player, int x, int y, int orientation) {
        Die(x, y, orientation);
        Place(player, x, y);
    }

    // The computer steers player 1 in 16 ms turns with no die rising, for `ms`
    // of game time or until `done`; player 2 stands still unless `opponent`
    // sets its command each turn. Returns the log.
    std::string Play(ComputerPlayer& computer, int ms, const std::function<bool()>& done = {},
                     const std::function<void()>& opponent = {}) {
        static const unsigned calm = SeedWhoseFirstDrawRises(false);
        return CaptureLog([&] {
            for (int t = 0; t < ms && !(done && done()); t += kTurnMs) {
                if (opponent) opponent();
                g.players[0].command = computer.Think(g);
                g.Seed(calm);
                g.Update(kTurnMs);
            }
        });
    }

    // Every level from `lowest` up: a fresh board laid out by `lay`, played
    // for `ms`; the log must show each of `texts`.
    void ExpectFromLevel(int lowest, void (ComputerTest::*lay)(), int ms,
                         std::initializer_list<const char*> texts) {
        for (int level = lowest; level <= 3; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            Fresh();
            (this->*lay)();
            ComputerPlayer computer(0, level);
            const std::string log = Play(computer, ms);
            for (const char* text : texts)
                EXPECT_NE(log.find(text), std::string::npos) << "no \"" << text << "\" in\n" << log;
        }
    }

public:
    // A roll to the right lands a two beside a two.
    void LayPair() {
        OnDie(0, 2, 3, ShowingAfter(2, {RIGHT}));
        Die(4, 3, Showing(2));
    }

    // Two threes wait at (5, 3) and (6, 3); rolled straight right the die under
    // the player arrives beside them with another face up, so it has to go
    // round to bring the three up.
    void LayTwoThreesFarOff() {
        int o = 0;
        while (Top(o) == 3 || Top(Rolled(o, {RIGHT, RIGHT})) == 3)
            ++o;
        OnDie(0, 2, 3, o);
        Die(5, 3, Showing(3));
        Die(6, 3, Showing(3));
    }

    // At ground level, a two in front with room beyond, and a two past that.
    void LayPush() {
        Place(0, 1, 3);
        Die(2, 3, Showing(2));
        Die(4, 3, Showing(2));
    }

    // A roll right makes a pair of twos; the die next to where it lands can
    // then be walked onto and rolled right beside the sinking pair, showing two.
    void LayPairThenChain() {
        LayPair();
        int o = 0;
        while (Top(o) == 2 || Top(Rolled(o, {RIGHT})) != 2)
            ++o;
        Die(3, 2, o);
    }

    // Player 2's die rolls left into (3, 3) showing three, between two threes;
    // player 1's rolls up beside a two showing two, or right into that gap
    // showing no three.
    void LayGapForTheOpponent() {
        int opponents = 0;
        while (Top(opponents) == 3 || Top(Rolled(opponents, {LEFT})) != 3 ||
               Top(Rolled(opponents, {DOWN})) == 3)
            ++opponents;
        int mine = 0;
        while (Top(mine) == 2 || Top(Rolled(mine, {UP})) != 2 || Top(Rolled(mine, {RIGHT})) == 3)
            ++mine;
        OnDie(1, 4, 3, opponents);
        OnDie(0, 2, 3, mine);
        Die(3, 4, Showing(3));
        Die(3, 5, Showing(3));
        Die(1, 2, Showing(2));
    }

    // A roll right lands a one beside a sinking die, with three resting ones
    // elsewhere on the board.
    void LayOnes() {
        OnDie(0, 2, 3, ShowingAfter(1, {RIGHT}));
        Sinking(4, 3, Showing(5), 8000, 1);
        for (const CellPos at : {CellPos{0, 6}, CellPos{6, 0}, CellPos{6, 6}})
            Die(at.x, at.y, Showing(1));
    }
};

TEST_F(ComputerTest, FindsAMoveThatSinksDiceAtOnce) {
    ExpectFromLevel(1, &ComputerTest::LayPair, 1000, {"Score: 4\n"});
}

// A beginner takes at least a quarter of a second to act on what it sees; the
// best player moves in the first update.
TEST_F(ComputerTest, ReactsAfterItsLevelsReactionTime) {
    const struct {
        int level;
        int fewestMs;
        int mostMs;
    } cases[] = {{1, 250, 400}, {2, 100, 250}, {3, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Fresh();
        LayPair();
        const int start = g.now;
        ComputerPlayer computer(0, c.level);
        int moved = -1;
        Play(computer, 1000, [&] {
            if (!g.players[0].ready) moved = g.now - start - static_cast<int>(kTurnMs);
            return moved >= 0;
        });
        EXPECT_GE(moved, c.fewestMs);
        EXPECT_LE(moved, c.mostMs);
    }
}

TEST_F(ComputerTest, RollsAlongAPathThatBringsTheRightFaceUp) {
    ExpectFromLevel(2, &ComputerTest::LayTwoThreesFarOff, 4000, {"Score: 9\n"});
}

TEST_F(ComputerTest, PushesADieIntoPlace) {
    ExpectFromLevel(1, &ComputerTest::LayPush, 1000, {"Score: 4\n"});
}

TEST_F(ComputerTest, ChainsOnItsOwnSinkingDice) {
    ExpectFromLevel(1, &ComputerTest::LayPairThenChain, 4000,
                    {"Score: 4\n", "Chainscore: 12 (muliplier: 2)\n"});
}

TEST_F(ComputerTest, SinksTheOnesWithTheOnePipRule) {
    ExpectFromLevel(1, &ComputerTest::LayOnes, 1000, {"3 1's sunk! Total score for player 0 is 3\n"});
}

// Player 2 can roll a three in between two threes for 9 points, and tries to
// 200 ms in. Player 1 can score 4 with a pair of twos, or get in first: roll
// its own die into that gap, or bring a three there itself. The best player
// leaves player 2 nothing; a beginner is too slow.
TEST_F(ComputerTest, TakesAwayTheOpponentsChance) {
    for (const int level : {1, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Fresh();
        LayGapForTheOpponent();
        const int start = g.now;
        ComputerPlayer computer(0, level);
        Play(computer, 1500, {},
             [&] { g.players[1].command = g.now - start >= 200 && g.players[1].x == 4 ? LEFT : NONE; });
        EXPECT_EQ(g.players[1].score, level == 3 ? 0 : 9);
    }
}

// The same board to the planner alone, one move deep: counting what the
// opponent can score right after, the roll into the gap is worth more than
// the pair of twos.
TEST_F(ComputerTest, CountsAgainstAMoveWhatTheOpponentCanScoreRightAfter) {
    LayGapForTheOpponent();
    bot::World world;
    ASSERT_TRUE(bot::Capture(g, &world));
    const bot::Rival rival{bot::Walker{4, 3, bot::kNever}, 0};
    const float noise[4] = {};
    bot::Planner planner;
    for (const bool watch : {false, true}) {
        const bot::Settings settings{1, 1000, false, watch};
        EXPECT_EQ(planner.Choose(world, bot::Walker{2, 3, bot::kNever}, 0, &rival, 0, settings, noise),
                  watch ? RIGHT : UP);
    }
}

// At ground level with nothing to score, beside player 2 on a die: every cell
// next to that die is one a roll could bring a die down on.
TEST_F(ComputerTest, StaysOffCellsWhereADieCouldComeDownOnIt) {
    for (int level = 2; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Fresh();
        OnDie(1, 4, 2, Showing(6));
        Place(0, 3, 3);
        ComputerPlayer computer(0, level);
        bool inReach = false;
        Play(computer, 3000, [&] {
            const Player& p = g.players[0];
            inReach = inReach || (std::abs(p.x - 4) + std::abs(p.y - 2) == 1);
            return inReach;
        });
        EXPECT_FALSE(inReach) << "stood at " << g.players[0].x << "," << g.players[0].y;
    }
}

// At ground level a rising die is the way up to the dice: it lifts whoever
// stands in its cell while it is low.
TEST_F(ComputerTest, StepsOntoARisingDieToBeLiftedUp) {
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Fresh();
        // Two columns of fives and sixes, no two alike side by side.
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < n; ++y)
                Die(x, y, Showing((x + y) % 2 ? 5 : 6));
        Place(0, 3, 3);
        Rising(4, 3, Showing(4), 2900);
        ComputerPlayer computer(0, level);
        Play(computer, 3000, [&] { return At(4, 3).state == OCCUPIED; });
        EXPECT_EQ(At(4, 3).state, OCCUPIED);
        EXPECT_EQ(g.players[0].x, 4);
        EXPECT_EQ(g.players[0].y, 3);
    }
}

// Nothing on the board can score, on a die's top or at ground level: the
// computer still moves about, looking for a chance.
TEST_F(ComputerTest, NeverStandsStillWhenItCanMove) {
    for (const bool onTop : {true, false}) {
        for (int level = 1; level <= 3; ++level) {
            SCOPED_TRACE(std::string(onTop ? "on a die, " : "at ground level, ") + "level " +
                         std::to_string(level));
            Fresh();
            if (onTop)
                OnDie(0, 3, 3, Showing(6));
            else
                Place(0, 3, 3);
            Die(0, 0, Showing(5));
            ComputerPlayer computer(0, level);
            int moves = 0;
            CellPos last{3, 3};
            Play(computer, 3000, [&] {
                const Player& p = g.players[0];
                moves += p.x != last.x || p.y != last.y;
                last = CellPos{p.x, p.y};
                return false;
            });
            EXPECT_GE(moves, 3);
        }
    }
}

}  // namespace
