// Snapshots, the state's hash and its bytes, through game/snapshot.h.
#include "game/snapshot.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Joins all lines into one string, so two runs can be compared at once.
class Recorder : public GameLog {
public:
    void Line(const char* text) override { log += text; }
    std::string log;
};

struct Played {
    std::vector<uint64_t> hashes;  // after each tick
    std::string log;
};

// A tick of 16 ms; each player holds a direction for a dozen ticks or so.
void Tick(Game& g, GameRandom& commands) {
    // The direction is drawn only when the first draw calls for a change. Nothing here depends on
    // the board, so the same seed and player count give the same commands in any game.
    for (int p = 0; p < g.playerCount; ++p)
        if (commands.Next() % 12 == 0) g.players[p].command = commands.Next() % 5;
    g.Update(16);
}

Played Play(Game& g, uint32_t commandSeed, int ticks) {
    Recorder recorder;
    // The sink is a local object, so the pointer has to be cleared again before returning, or the
    // game would go on writing to a destroyed recorder.
    g.logSink = &recorder;
    // Commands come from a generator of their own; drawing them from g.random would shift the
    // game's own sequence.
    GameRandom commands(commandSeed);
    Played run;
    for (int i = 0; i < ticks; ++i) {
        Tick(g, commands);
        run.hashes.push_back(StateHash(g));
    }
    g.logSink = nullptr;
    run.log = recorder.log;
    return run;
}

// The first tick whose hash differs, or -1.
int FirstDifference(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
    // A tick that just one of the runs has counts as a difference, and the size tests come first
    // so that neither vector is read past its end.
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) return static_cast<int>(i);
    return -1;
}

std::vector<uint8_t> Bytes(const GameSnapshot& s) {
    std::vector<uint8_t> bytes;
    WriteSnapshot(s, bytes);
    return bytes;
}

bool Reads(const std::vector<uint8_t>& bytes) {
    GameSnapshot out;
    return ReadSnapshot(bytes.data(), bytes.size(), out);
}

// A game well into play, with a busy queue.
GameSnapshot MidGame() {
    // 3000 ticks of 16 ms are 48 seconds of play.
    Game g(0, 7, 2, 11);
    Play(g, 1, 3000);
    GameSnapshot s;
    SaveSnapshot(g, s);
    return s;
}

TEST(Snapshot, LoadedGameGoesOnAsTheSavedOneWould) {
    Game original(0, 7, 2, 11);
    Play(original, 1, 3000);
    GameSnapshot snapshot;
    SaveSnapshot(original, snapshot);
    // The original plays on past the snapshot, so when it is loaded back below it really has to
    // return to an earlier state.
    const Played expected = Play(original, 2, 3000);
    // With an empty log the comparison of logs below would prove nothing.
    ASSERT_NE(expected.log, "");

    // Back into the same game, and into one dealt from another seed that has
    // played on its own.
    Game other(0, 7, 2, 99);
    Play(other, 3, 500);
    for (Game* g : {&original, &other}) {
        LoadSnapshot(*g, snapshot);
        // The hash of a game and that of a snapshot have to agree, so one can be checked against
        // the other without loading.
        EXPECT_EQ(StateHash(*g), StateHash(snapshot));
        const Played again = Play(*g, 2, 3000);
        // Reports the first tick that went astray, which a plain comparison of the vectors would
        // not show.
        EXPECT_EQ(FirstDifference(again.hashes, expected.hashes), -1);
        EXPECT_EQ(again.log, expected.log);
    }
}

// Every field a snapshot holds shows in the hash; what it does not hold does not.
TEST(StateHash, ChangesWithEveryFieldHeldAndWithNothingElse) {
    const GameSnapshot mid = MidGame();
    // The event cases change the first entry, swap the first two and drop the last, so the queue
    // has to hold at least two.
    ASSERT_GE(mid.events.size(), 2u);
    Game g(0, 7, 2, 1);
    LoadSnapshot(g, mid);
    const uint64_t base = StateHash(g);
    // These references are taken once and used after each later LoadSnapshot, so loading must fill
    // the existing board and players in place. The events are looked up afresh in each change
    // instead.
    Cell& cell = g.board[3][4];
    Player& player = g.players[1];

    // Each entry alters one held field, by a small step where it is a number; nextafter moves the
    // height to the very next float. A field added to the snapshot needs an entry here.
    const std::pair<const char*, std::function<void()>> held[] = {
        {"cell state", [&] { cell.state = cell.state == FREE ? OCCUPIED : FREE; }},
        {"orientation", [&] { cell.orientation ^= 1; }},
        {"visited", [&] { cell.visited = !cell.visited; }},
        {"height", [&] { cell.height = std::nextafter(cell.height, 2.0f); }},
        {"chain", [&] { ++cell.chain; }},
        {"player x", [&] { player.x ^= 1; }},
        {"player y", [&] { player.y ^= 1; }},
        {"score", [&] { ++player.score; }},
        {"player reserved", [&] { ++player.reserved; }},
        {"ready", [&] { player.ready = !player.ready; }},
        {"command", [&] { player.command = player.command == NONE ? UP : NONE; }},
        {"facing", [&] { player.facing ^= 1; }},
        {"smashed", [&] { player.smashed = !player.smashed; }},
        {"clock", [&] { ++g.now; }},
        {"game over", [&] { g.gameOver = !g.gameOver; }},
        {"generator", [&] { g.random.Next(); }},
        {"event kind", [&] { g.events[0].kind ^= 1; }},
        {"event due", [&] { ++g.events[0].due; }},
        {"event x", [&] { g.events[0].x ^= 1; }},
        {"event y", [&] { g.events[0].y ^= 1; }},
        {"event a", [&] { ++g.events[0].a; }},
        {"event b", [&] { ++g.events[0].b; }},
        {"event order", [&] { std::swap(g.events[0], g.events[1]); }},
        {"queue length", [&] { g.events.pop_back(); }},
    };
    for (const auto& [what, change] : held) {
        // Loading again undoes the previous change, so each one is tested alone against base.
        LoadSnapshot(g, mid);
        change();
        EXPECT_NE(StateHash(g), base) << what;
    }

    // These belong to the game object but not to the saved state, so they must leave the hash as
    // it was.
    const std::pair<const char*, std::function<void()>> notHeld[] = {
        {"match group", [&] { g.cellList.push_back({1, 1}); }},
        {"landings", [&] { g.landings.push_back({LANDED, 0, 1, 1, 0, 0}); }},
        {"log sink", [&] { g.logSink = nullptr; }},
        {"game reserved", [&] { ++g.reserved; }},
    };
    for (const auto& [what, change] : notHeld) {
        LoadSnapshot(g, mid);
        change();
        EXPECT_EQ(StateHash(g), base) << what;
    }
}

TEST(SnapshotBytes, ReadBackAsWritten) {
    struct Case {
        int boardSize;
        int playerCount;
    };
    // A board of 3 with no players is the smallest case, since a board of 2 is refused; there the
    // player part is empty.
    for (const Case c : {Case{7, 2}, Case{3, 0}, Case{12, 4}}) {
        Game g(0, c.boardSize, c.playerCount, 8);
        Play(g, 4, 2000);
        GameSnapshot saved;
        SaveSnapshot(g, saved);
        const std::vector<uint8_t> bytes = Bytes(saved);

        GameSnapshot read;
        ASSERT_TRUE(ReadSnapshot(bytes.data(), bytes.size(), read)) << c.boardSize;
        EXPECT_EQ(Bytes(read), bytes);
        // Dealt from another seed than g, so an equal hash has to come from the loaded state and
        // not from the deal.
        Game loaded(0, c.boardSize, c.playerCount, 9);
        LoadSnapshot(loaded, read);
        EXPECT_EQ(StateHash(loaded), StateHash(g));
    }
}

TEST(SnapshotBytes, RefusesWhatTheRulesNeverMake) {
    const GameSnapshot valid = MidGame();
    const std::vector<uint8_t> bytes = Bytes(valid);
    // If the untouched bytes were refused too, every refusal below would pass for the wrong
    // reason.
    ASSERT_TRUE(Reads(bytes));

    // Cuts the bytes at every length from 0 up to one short of the whole.
    for (size_t length = 0; length < bytes.size(); ++length)
        ASSERT_FALSE(Reads({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)})) << length;
    // One byte too many is refused as well, so the reader has to account for the exact length.
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(Reads(longer));
    std::vector<uint8_t> otherFormat = bytes;
    otherFormat[3] = '2';
    EXPECT_FALSE(Reads(otherFormat));
    // The game over flag, a byte after the name, the sizes and the clock.
    std::vector<uint8_t> badFlag = bytes;
    badFlag[10] = 2;
    EXPECT_FALSE(Reads(badFlag));

    const auto event = [](GameSnapshot& s, Event e) { s.events.push_back(e); };
    // Each case breaks one rule and keeps the rest in order: the board of 2 gets 4 cells and loses
    // its players and events, so that only its size is wrong. Values sit just past a limit where
    // there is one: orientation 24 after 23, walker 2 in a game of players 0 and 1, column 7 on a
    // board of 7, and 32 x 49 + 1 = 1569 events where 32 for each of the 49 cells is the most.
    const std::pair<const char*, std::function<void(GameSnapshot&)>> cases[] = {
        {"board of 2", [](GameSnapshot& s) { s.boardSize = 2, s.cells.resize(4), s.players.clear(), s.playerCount = 0, s.events.clear(); }},
        {"board of 65", [](GameSnapshot& s) { s.boardSize = 65, s.cells.resize(65 * 65); }},
        {"17 players", [](GameSnapshot& s) { s.playerCount = 17, s.players.resize(17, s.players[0]); }},
        {"cell state", [](GameSnapshot& s) { s.cells[5].state = RISING + 1; }},
        {"orientation", [](GameSnapshot& s) { s.cells[5].orientation = 24; }},
        {"height NaN", [](GameSnapshot& s) { s.cells[5].height = std::nanf(""); }},
        {"height above 1", [](GameSnapshot& s) { s.cells[5].height = 1.5f; }},
        {"height below 0", [](GameSnapshot& s) { s.cells[5].height = -0.25f; }},
        {"chain below 0", [](GameSnapshot& s) { s.cells[5].chain = -1; }},
        {"chain beyond any game", [](GameSnapshot& s) { s.cells[5].chain = 1 << 20; }},
        {"score below 0", [](GameSnapshot& s) { s.players[0].score = -1; }},
        {"score beyond any game", [](GameSnapshot& s) { s.players[0].score = 2147483647; }},
        {"player off the board", [](GameSnapshot& s) { s.players[1].x = 7; }},
        {"command", [](GameSnapshot& s) { s.players[1].command = NONE + 1; }},
        {"facing", [](GameSnapshot& s) { s.players[1].facing = NONE; }},
        {"generator position", [](GameSnapshot& s) { s.random.front = 31; }},
        {"generator positions apart", [](GameSnapshot& s) { s.random.rear = (s.random.rear + 1) % 31; }},
        {"event kind", [&](GameSnapshot& s) { event(s, {LANDED + 1, 0, 1, 1, 0, 0}); }},
        {"event off the board", [&](GameSnapshot& s) { event(s, {LANDED, 0, 7, 1, 0, 0}); }},
        {"rest orientation", [&](GameSnapshot& s) { event(s, {CHANGE_STATE, 0, 1, 1, OCCUPIED, 24}); }},
        {"new cell state", [&](GameSnapshot& s) { event(s, {CHANGE_STATE, 0, 1, 1, -1, 0}); }},
        {"walker", [&](GameSnapshot& s) { event(s, {WALK, 0, 1, 1, 2, UP}); }},
        {"walk direction", [&](GameSnapshot& s) { event(s, {WALK, 0, 1, 1, 0, NONE}); }},
        {"sink credit", [&](GameSnapshot& s) { event(s, {SINK, 0, 1, 1, 0, -1}); }},
        {"rise orientation", [&](GameSnapshot& s) { event(s, {RISE, 0, 1, 1, 24, 0}); }},
        {"rise taken over to", [&](GameSnapshot& s) { event(s, {TAKE_RISE, 0, 1, 1, 1, 7}); }},
        {"queue too long", [](GameSnapshot& s) { s.events.resize(32 * 49 + 1, {LANDED, 0, 1, 1, 0, 0}); }},
    };
    for (const auto& [what, change] : cases) {
        GameSnapshot s = valid;
        change(s);
        // WriteSnapshot has to write the broken state as it is; the refusal is the reader's task.
        EXPECT_FALSE(Reads(Bytes(s))) << what;
    }
}

TEST(GameLog, TakesEveryLineStandardOutputWouldHaveHad) {
    // Both games are dealt from the same seed, so under the same commands they must produce the
    // same lines.
    Game printing(0, 7, 2, 21), sinking(0, 7, 2, 21);
    GameRandom commands(3);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3000; ++i)
        Tick(printing, commands);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(printed, "");

    // Keeps the lines apart, unlike Recorder, so that each call can be checked to carry exactly
    // one line.
    class Lines : public GameLog {
    public:
        void Line(const char* text) override { lines.push_back(text); }
        std::vector<std::string> lines;
    } sink;
    // Starts the commands over; without this the second game would be played with the draws that
    // follow the first one's.
    commands = GameRandom(3);
    sinking.logSink = &sink;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3000; ++i)
        Tick(sinking, commands);
    // With a sink set, nothing may reach standard output as well.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    std::string joined;
    for (const std::string& line : sink.lines) {
        // The first newline must also be the last character, as in "a\n", where it is found at 1
        // and the size is 2.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
        joined += line;
    }
    EXPECT_EQ(joined, printed);
}

}  // namespace
