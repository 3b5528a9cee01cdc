// The command line, pause and new game, through the session's public calls.
#include "session/session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/globals.h"
#include "audio/audio.h"
#include "bot/computer_player.h"
#include "protocol/replay_file.h"
#include "session/in_game_menu.h"
#include "session/mode_switches.h"
#include "session/session_keys.h"

namespace {

// Each row starts from fresh Options, so a value that the line does not name is the default: HUD
// on, no computer players, level 2, no seed.
TEST(ParseOptions, ReadsWhatItKnows) {
    struct Case {
        const char* commandLine;
        bool hud;
        bool computer1;
        bool computer2;
        int level;
        // Optional, because seed 0 is a seed like others and must stay distinct from no seed
        // given.
        std::optional<unsigned> seed;
    };
    // The last seed, 4294967295, is the largest that 32 bits hold; the refusals below try the next
    // number up.
    const Case cases[] = {
        {"", true, false, false, 2, {}},
        {"--no-hud", false, false, false, 2, {}},
        {"--cpu 2", true, false, true, 2, {}},
        {"--cpu 1,2 --level 3", true, true, true, 3, {}},
        {"  --level 1   --cpu 2,1 --no-hud ", false, true, true, 1, {}},
        {"--seed 0", true, false, false, 2, 0u},
        {"--cpu 2 --seed 4294967295", true, false, true, 2, 4294967295u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        Options options;
        std::string error;
        ASSERT_TRUE(ParseOptions(c.commandLine, &options, &error)) << error;
        EXPECT_EQ(options.hud, c.hud);
        EXPECT_EQ(options.computer[0], c.computer1);
        EXPECT_EQ(options.computer[1], c.computer2);
        EXPECT_EQ(options.level, c.level);
        EXPECT_EQ(options.seed, c.seed);
    }
}

// Room codes are accepted in lower case and kept in upper case. The computer may play beside
// --host only as player 1 and beside --join only as player 2; the opposite pairings are among the
// refusals below.
TEST(ParseOptions, ReadsOnlinePlay) {
    // The members from quick on have defaults, so a row can stop after the last value that differs
    // from them.
    const struct {
        const char* commandLine;
        bool host;
        const char* join;
        const char* server;
        bool quick = false;
        const char* watch = "";
        const char* saveReplay = "";
        const char* replay = "";
    } cases[] = {
        {"", false, "", ""},
        {"--host", true, "", ""},
        {"--join K7M2QX", false, "K7M2QX", ""},
        {"--join k7m2qx --cpu 2", false, "K7M2QX", ""},
        {"--cpu 1 --host", true, "", ""},
        {"--server [::1]:9000 --host", true, "", "[::1]:9000"},
        {"--quick --server h:1", false, "", "h:1", true},
        {"--watch k7m2qx --server 10.0.0.2:8080 --save-replay a.rlvr", false, "", "10.0.0.2:8080", false,
         "K7M2QX", "a.rlvr"},
        {"--host --save-replay a.rlvr", true, "", "", false, "", "a.rlvr"},
        {"--replay a.rlvr --no-hud", false, "", "", false, "", "", "a.rlvr"},
        // The menu goes online through them.
        {"--menu --server h:1 --save-replay a.rlvr", false, "", "h:1", false, "", "a.rlvr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        Options options;
        std::string error;
        ASSERT_TRUE(ParseOptions(c.commandLine, &options, &error)) << error;
        EXPECT_EQ(options.host, c.host);
        EXPECT_EQ(options.join, c.join);
        EXPECT_EQ(options.server, c.server);
        EXPECT_EQ(options.quick, c.quick);
        EXPECT_EQ(options.watch, c.watch);
        EXPECT_EQ(options.saveReplay, c.saveReplay);
        EXPECT_EQ(options.replay, c.replay);
        // Dereferencing a string gives its first character, which is zero when it is empty: a row
        // is online if it hosts, joins, plays quick or watches. Replay and menu rows are not, even
        // when the menu row names a server.
        EXPECT_EQ(options.online(), c.host || *c.join || c.quick || *c.watch);
        // Watching and replaying are the two cases in which the keys do not play.
        EXPECT_EQ(options.keysPlay(), !*c.watch && !*c.replay);
    }
}

TEST(ParseOptions, RefusesTheRestAndSaysWhy) {
    // Besides malformed values, the list holds options that are good alone but not together, and
    // options that need another one: --server and --save-replay are refused here by themselves,
    // yet accepted above beside --host or --menu.
    for (const char* commandLine : {"--cpu",
                                    "--cpu 3",
                                    "--cpu 2,2",
                                    "--cpu 1,",
                                    "--cpu ,1",
                                    "--level 0",
                                    "--level 4",
                                    "--level",
                                    "--level 22",
                                    "--nohud",
                                    "2",
                                    "--seed",
                                    "--seed -1",
                                    "--seed 4294967296",
                                    "--seed 12x",
                                    "--seed --cpu",
                                    "--join",
                                    "--join K7M2Q",
                                    "--join K7M2QO",
                                    "--host --join K7M2QX",
                                    "--server 127.0.0.1:8080",
                                    "--host --server",
                                    "--host --server 127.0.0.1",
                                    "--host --seed 5",
                                    "--quick --host",
                                    "--join K7M2QX --quick",
                                    "--quick --cpu 2",
                                    "--quick --seed 5",
                                    "--quick --watch K7M2QX",
                                    "--watch",
                                    "--watch K7M2Q",
                                    "--watch K7M2QX --host",
                                    "--watch K7M2QX --join K7M2QX",
                                    "--watch K7M2QX --seed 5",
                                    "--watch K7M2QX --cpu 2",
                                    "--replay",
                                    "--replay a --host",
                                    "--replay a --seed 5",
                                    "--replay a --cpu 1",
                                    "--replay a --server 1.2.3.4:5",
                                    "--save-replay",
                                    "--save-replay a",
                                    "--replay a --save-replay b",
                                    "--host --cpu 2",
                                    "--host --cpu 1,2",
                                    "--cpu 2 --host",
                                    "--join K7M2QX --cpu 1",
                                    "--join K7M2QX --cpu 2,1"}) {
        SCOPED_TRACE(commandLine);
        Options options;
        std::string error;
        EXPECT_FALSE(ParseOptions(commandLine, &options, &error));
        // Whoever typed the line must be told something, so a refusal without words fails as well.
        EXPECT_FALSE(error.empty());
    }
}

// The usage names only options the program knows, and tells the default it
// plays by.
TEST(OptionsUsage, NamesKnownOptionsAndTheDefaultLevel) {
    const std::string usage = OptionsUsage();
    Options defaults;
    std::string error;
    ASSERT_TRUE(ParseOptions("", &defaults, &error));
    EXPECT_NE(usage.find("(default " + std::to_string(defaults.level) + ")"), std::string::npos) << usage;
    // Walks the usage text from one double dash to the next; stepping on by 2 keeps the search
    // from finding the same dashes again.
    for (size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
        // The name ends at a space, bracket, bar or line end. If none follows, the length comes
        // out huge and substr stops at the end of the text.
        const std::string name = usage.substr(at, usage.find_first_of(" ]|\n", at) - at);
        Options options;
        std::string refusal;
        ParseOptions(name.c_str(), &options, &refusal);
        // An option given without its value may well be refused here; only the complaint that it
        // is unknown counts against the usage.
        EXPECT_EQ(refusal.find("unknown option"), std::string::npos) << name;
    }
}

TEST(ReadCommandLine, HelpAndBadOptionsEndTheProgram) {
    // Neither outcome uses -1, so the checks show that the status was really written: 0 for help,
    // which goes to stdout, and 2 for a bad option, which goes to stderr.
    int status = -1;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ReadCommandLine("--help", &status));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("--cpu"), std::string::npos);
    EXPECT_EQ(status, 0);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadCommandLine("--fast", &status));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("unknown option --fast"), std::string::npos);
    EXPECT_EQ(status, 2);
}

TEST(ReadCommandLine, AReplayThatCannotBePlayedEndsTheProgramWithStatus1) {
    // One good replay is the source of the others: the version is raised only after the good bytes
    // are written, and the cut file is the good one without its last byte. Each bad file should
    // thus fail for one reason of its own.
    Replay replay;
    replay.seed = 7;
    replay.log.Add(0, 0, std::vector<TickInput>(100));
    replay.log.Add(1, 0, std::vector<TickInput>(100, TickInput{UP, 0}));
    const std::vector<uint8_t> good = WriteReplay(replay);
    replay.version = kProtocolVersion + 1;
    const std::vector<uint8_t> newer = WriteReplay(replay);
    const std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    const std::string path = testing::TempDir() + "rolvo_session_test.rlvr";
    // The text expected of the newer file names version 2, which is kProtocolVersion + 1 only
    // while that constant is 1; raising the constant means changing this row.
    const struct {
        const std::vector<uint8_t>* bytes;  // null: no file
        const char* complaint;              // null: it plays
    } cases[] = {
        {&good, nullptr},
        {nullptr, "cannot read"},
        {&text, "is not a replay file"},
        {&cut, "is a damaged replay file"},
        {&newer, "is a match of protocol version 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.complaint ? c.complaint : "good");
        // Each case starts without a file, so the row with null bytes cannot meet the one the row
        // before it wrote.
        std::remove(path.c_str());
        if (c.bytes) {
            FILE* file = std::fopen(path.c_str(), "wb");
            ASSERT_TRUE(file);
            std::fwrite(c.bytes->data(), 1, c.bytes->size(), file);
            std::fclose(file);
        }
        g_options = Options{};
        int status = -1;
        testing::internal::CaptureStderr();
        const std::string commandLine = "--replay " + path;
        // The session starts only if the command line was accepted. The test does not care which
        // of the two calls refuses a bad file, only that one does and sets status 1.
        EXPECT_EQ(ReadCommandLine(commandLine.c_str(), &status) && StartSession(&status),
                  c.complaint == nullptr);
        const std::string complaint = testing::internal::GetCapturedStderr();
        EndSession();
        if (c.complaint) {
            EXPECT_EQ(status, 1);
            EXPECT_NE(complaint.find(c.complaint), std::string::npos) << complaint;
        }
    }
    std::remove(path.c_str());
    g_options = Options{};
}

TEST(ReadCommandLine, TheServerOfOnlinePlayIsNamedElseROLVO_SERVERsElseThisMachines) {
    // A null environment removes the variable while an empty one sets it to nothing; both lead to
    // this machine's address. A server on the command line wins over the variable.
    const struct {
        const char* environment;  // null: unset
        const char* commandLine;
        const char* server;  // null: the program ends
    } cases[] = {
        {nullptr, "--host", "127.0.0.1:8080"},
        {"games.example.org:9000", "--join K7M2QX", "games.example.org:9000"},
        {"games.example.org:9000", "--host --server 10.0.0.2:8080", "10.0.0.2:8080"},
        {"", "--host", "127.0.0.1:8080"},
        {"games.example.org", "--host", nullptr},
        // Not online at start: the menu's online play passes the bad one over.
        {"games.example.org", "", "127.0.0.1:8080"},
        {"games.example.org", "--menu", "127.0.0.1:8080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        if (c.environment)
            setenv("ROLVO_SERVER", c.environment, 1);
        else
            unsetenv("ROLVO_SERVER");
        // The options are global and would otherwise carry the previous row's server and room into
        // this one.
        g_options = Options{};
        int status = -1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadCommandLine(c.commandLine, &status), c.server != nullptr);
        const std::string complaint = testing::internal::GetCapturedStderr();
        if (c.server) {
            EXPECT_EQ(OnlineServer(), c.server);
        } else {
            // A bad address in the variable counts as a bad option, with status 2, and the
            // complaint must name the variable, since the command line shows nothing wrong.
            EXPECT_EQ(status, 2);
            EXPECT_NE(complaint.find("ROLVO_SERVER"), std::string::npos);
        }
    }
    // The environment belongs to the whole process, so later tests would see the last row's value.
    unsetenv("ROLVO_SERVER");
    g_options = Options{};
}

// Plays until told it ended, like a copy of a sound effect.
class RecordingBuffer : public IDirectSoundBuffer {
public:
    // Counts the calls of Play, the only trace that a sound effect leaves in these tests.
    int plays = 0;
    // A status of 0 has no playing flag set, so the buffer looks free whenever it is asked.
    HRESULT GetStatus(DWORD* status) override {
        *status = 0;
        return S_OK;
    }
    HRESULT Play(DWORD, DWORD, DWORD) override {
        ++plays;
        return S_OK;
    }
    HRESULT SetVolume(LONG) override { return S_OK; }
    HRESULT Stop() override { return S_OK; }
    HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DSERR_INVALIDCALL; }
};

// Gives each test a running two-player game and a clunk sound that counts its plays. The session
// lives in globals, so whatever a test pauses, opts for or starts has to be undone in the
// destructor.
class SessionTest : public testing::Test {
protected:
    // The game starts in the initializer list; the buffer is hooked in afterwards, when the member
    // clunk has been built.
    SessionTest() : game(LocalGame()) { g_pClunkBuffers[0] = &clunk; }
    ~SessionTest() override {
        // The pause is a global flag that would hold the next test's clock, so it is let go
        // through the key itself.
        if (g_bPaused) Press('P');
        g_options = Options{};
        EndSession();
        // The destructor's body runs before the members are destroyed, so the global pointer is
        // cleared while the buffer still exists.
        g_pClunkBuffers[0] = nullptr;
    }

    // A game on this machine of two players, as the program starts one.
    static Game& LocalGame() {
        g_numPlayers = 2;
        StartLocalGame(0);
        return *g_pGame;
    }

    // Commands no keyboard or computer would give, to see who writes which.
    void Mark() {
        for (int i = 0; i < 2; ++i)
            game.players[i].command = kUnwritten;
    }
    // Any value other than this one after a turn means that somebody wrote the command.
    static constexpr int kUnwritten = -1;

    // Hands the key straight to the session, with no window between, and returns what it logged;
    // an empty string means that the key was silent.
    static std::string Press(WPARAM vk) {
        testing::internal::CaptureStdout();
        OnSessionKey(vk);
        return testing::internal::GetCapturedStdout();
    }

    // Stays good across F2, which starts the new game in the same object. A test that switches
    // modes through the menu reads g_pGame instead.
    Game& game;
    RecordingBuffer clunk;
};

TEST_F(SessionTest, PauseStopsTheClockAndHoldsTheSoundsUntilResumed) {
    // A running game gets the frame's milliseconds unchanged and a paused one gets 0, which is how
    // the pause stops the clock.
    EXPECT_EQ(GameElapsed(17), 17u);
    EXPECT_EQ(Press('P'), "Game paused\n");
    EXPECT_TRUE(g_bPaused);
    EXPECT_EQ(GameElapsed(17), 0u);
    // Every paused frame meets a still-queued sound event again.
    for (int frame = 0; frame < 3; ++frame)
        PlayEffect(EFFECT_CLUNK);
    EXPECT_EQ(clunk.plays, 0);

    EXPECT_EQ(Press('P'), "Game resumed\n");
    EXPECT_EQ(GameElapsed(17), 17u);
    PlayEffect(EFFECT_CLUNK);
    EXPECT_EQ(clunk.plays, 1);
}

TEST_F(SessionTest, NewGameTakesTheOldOnesPlaceWithAFreshStartAndResumes) {
    // Time, score and a queued event are all moved off their starting values, so anything the new
    // game failed to reset would show.
    game.Update(1000);
    game.players[0].score = 34;
    game.events.push_back({GAME_OVER, 0, 0, 0, 0, 0});
    Press('P');

    // The game was paused, so F2 logs two lines: the new game first, then the resuming that comes
    // with it.
    EXPECT_EQ(Press(VK_F2), "New game\nGame resumed\n");

    EXPECT_EQ(g_pGame, &game);
    EXPECT_FALSE(g_bPaused);
    EXPECT_EQ(game.now, 0);
    EXPECT_TRUE(game.events.empty());
    EXPECT_EQ(game.boardSize, 7);
    ASSERT_EQ(game.playerCount, 2);
    EXPECT_EQ(game.players[0].score, 0);
    EXPECT_EQ(game.players[1].x, 5);
    EXPECT_EQ(game.board[1][1].state, OCCUPIED);
}

TEST_F(SessionTest, OtherKeysDoNothing) {
    game.players[0].score = 3;
    // These are key codes and not characters: 'P' is the code of the P key, while 'p' is 0x70, the
    // same number as VK_F1.
    for (WPARAM vk : {WPARAM{'W'}, VK_UP, VK_F1, VK_F10, WPARAM{'p'}})
        EXPECT_EQ(Press(vk), "");
    EXPECT_FALSE(g_bPaused);
    EXPECT_EQ(game.players[0].score, 3);
}

TEST_F(SessionTest, EscOpensTheMenuOverThePausedGameWhoseKeysThenDoNothing) {
    EXPECT_EQ(Press(VK_ESCAPE), "") << "the log is the game's";
    EXPECT_TRUE(MenuShown());
    for (WPARAM vk : {kPauseKey, kNewGameKey, kComputerKey})
        EXPECT_EQ(Press(vk), "") << "key " << vk;
    EXPECT_EQ(GameElapsed(17), 0u);
    EXPECT_EQ(Press(VK_RETURN), "") << "Resume, the first item";
    EXPECT_FALSE(MenuShown());
    EXPECT_EQ(GameElapsed(17), 17u);

    // A game the player paused stays paused when the menu goes.
    Press(kPauseKey);
    // The first Esc opens the menu and the second closes it, and the elapsed time is still 0
    // because the player's own pause was there before.
    EXPECT_EQ(Press(VK_ESCAPE), "");
    EXPECT_EQ(Press(VK_ESCAPE), "");
    EXPECT_FALSE(MenuShown());
    EXPECT_EQ(GameElapsed(17), 0u);
}

// Over the menu opened on a game: Resume, Two players, the computer, Online...
TEST_F(SessionTest, ThePointerTheWheelAndThePadsKeysReachTheMenu) {
    Press(VK_ESCAPE);
    Menu& menu = SessionMenu();
    menu.SetRowsShown(2);
    // A negative turn scrolls down. One notch is WHEEL_DELTA, or 120, so the two turns of 60 below
    // must be added up before the list moves back a row.
    TurnMenuWheel(-WHEEL_DELTA);
    EXPECT_EQ(menu.View().top, 1) << "a notch towards the player scrolls down a row";
    TurnMenuWheel(WHEEL_DELTA / 2);
    TurnMenuWheel(WHEEL_DELTA / 2);
    EXPECT_EQ(menu.View().top, 0) << "two half notches are one";
    menu.SetRowsShown(0);
    const int before = menu.View().chosen;
    // The first position only serves as a reference. The second is 40 pixels lower, which counts
    // as a movement and marks the item.
    MovePointerOverMenu({400, 300}, 3);
    EXPECT_EQ(menu.View().chosen, before) << "a pointer at rest where the window opened marks nothing";
    MovePointerOverMenu({400, 340}, 2);
    EXPECT_EQ(menu.View().chosen, 2) << "the item under the pointer is marked";
    // Items count from 0, so 3 is Online... in the menu listed above, and 2 is then the item on
    // the page it opens.
    ClickMenuItem(3);
    ClickMenuItem(2);
    EXPECT_EQ(menu.View().title, "Join a game") << "a click chooses the item";

    // Player 2's pad posts W A S D: on the picker they move, where the keyboard's type.
    OnSessionPadKey('D');
    OnSessionPadKey(VK_GAMEPAD_A);
    // Had the pad's D been typed like the keyboard's, the code would begin with D instead of the
    // picked 3.
    EXPECT_EQ(menu.View().large, "3");
    Press('D');
    // Press sends only the one key, so the held Control has to be set in the key table and cleared
    // again.
    g_keys[VK_CONTROL] = 1;
    Press('V');  // Ctrl+V pastes; its V does not type
    g_keys[VK_CONTROL] = 0;
    EXPECT_EQ(menu.View().large, "3D");
    menu.Close();
}

TEST_F(SessionTest, AGameChosenInTheMenuReplacesTheOneUnderItAtTheNextTurnOnly) {
    // The score marks the old game: it is still 3 after the menu closes and becomes 0 once the
    // turn has made the switch.
    game.players[0].score = 3;
    Press(VK_ESCAPE);
    Press(VK_DOWN);
    Press(VK_RETURN);  // Two players
    EXPECT_FALSE(MenuShown());
    EXPECT_EQ(g_pGame->players[0].score, 3) << "the mode is not switched inside its own key handling";
    TakeSessionTurn();
    EXPECT_EQ(g_pGame->players[0].score, 0);
    EXPECT_FALSE(g_bPaused);
}

// Each row marks both commands, takes one turn and looks at which marks are gone; it then repeats
// this under a pause, where both must remain.
TEST_F(SessionTest, TheComputerWritesTheCommandsOfItsPlayersOnlyAndNotWhilePaused) {
    const struct {
        const char* commandLine;
        bool writes[2];
    } cases[] = {
        {"", {false, false}},
        {"--cpu 2", {false, true}},
        {"--cpu 1", {true, false}},
        {"--cpu 1,2 --level 3", {true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        g_options = Options{};
        std::string error;
        ASSERT_TRUE(ParseOptions(c.commandLine, &g_options, &error));
        // The computer players of the new options take their seats in a new game.
        Press(VK_F2);
        // Marked after F2, so that nothing the new game sets up can pass for a command of the
        // computer.
        Mark();
        TakeSessionTurn();
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(game.players[i].command != kUnwritten, c.writes[i]) << "player " << i + 1;

        Press('P');
        Mark();
        TakeSessionTurn();
        EXPECT_EQ(game.players[0].command, kUnwritten);
        EXPECT_EQ(game.players[1].command, kUnwritten);
        Press('P');
    }
}

TEST_F(SessionTest, F3SwitchesPlayer2BetweenKeyboardAndComputer) {
    // Level 3 is not the default, so the logged line proves that the switch uses the level from
    // the options.
    g_options.level = 3;
    EXPECT_EQ(Press(VK_F3), "Player 2: computer, level 3\n");
    EXPECT_TRUE(g_options.computer[1]);
    // The log and the option could change without effect, so a turn after each switch shows who
    // really writes player 2's command.
    Mark();
    TakeSessionTurn();
    EXPECT_NE(game.players[1].command, kUnwritten);
    EXPECT_EQ(game.players[0].command, kUnwritten);

    EXPECT_EQ(Press(VK_F3), "Player 2: keyboard\n");
    EXPECT_FALSE(g_options.computer[1]);
    Mark();
    TakeSessionTurn();
    EXPECT_EQ(game.players[1].command, kUnwritten);
}

// After F2 the computer plays the new game exactly as one that never saw the
// old game would. A beginner's choices show it best: small differences in
// what it remembers sway them.
TEST_F(SessionTest, ANewGameKeepsTheComputerSeatsAndStartsTheirMemoryAfresh) {
    std::string error;
    ASSERT_TRUE(ParseOptions("--cpu 2 --level 1", &g_options, &error));
    Press(VK_F2);
    // The games log to stdout as they run; the capture keeps up to 2000 turns of that out of the
    // test's output.
    testing::internal::CaptureStdout();
    // Plays up to 32 seconds of game time, 2000 turns of 16 ms, so that the computer has something
    // to remember when F2 comes.
    for (int turn = 0; turn < 2000; ++turn) {
        TakeSessionTurn();
        game.Update(16);
    }
    testing::internal::GetCapturedStdout();

    Press(VK_F2);
    EXPECT_TRUE(g_options.computer[1]);
    // The same seat and level as the session's computer: player 2, which is index 1, at level 1.
    ComputerPlayer fresh(1, 1);
    int firstDifference = -1;
    testing::internal::CaptureStdout();
    for (int turn = 0; turn < 2000 && firstDifference < 0; ++turn) {
        // The fresh player must think before the session's turn, because that turn writes commands
        // into the game and both have to judge the same state. The game moves on only after the
        // comparison.
        const int expected = fresh.Think(game);
        TakeSessionTurn();
        // The loop ends at the first turn that differs, and the check below then prints its
        // number; -1 means that both chose alike throughout.
        if (game.players[1].command != expected) firstDifference = turn;
        game.Update(16);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(firstDifference, -1);
}

}  // namespace
