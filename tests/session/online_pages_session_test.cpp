// Online play's pages as the session shows them and acts on their answers,
// against a real rolvo-server on 127.0.0.1: this process's session hosts
// through the menu, and a match of the test's own joins as the other
// player. Both run on the test's clock, a 16 ms frame a turn; every wait is
// for what the sides show or say, within a generous limit of real time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "online/match.h"
#include "protocol/room_code.h"
#include "session/in_game_menu.h"
#include "session/session.h"
#include "tests/online/server_process.h"

namespace {

constexpr DWORD kFrameMs = 16;
DWORD g_testMs = 0;

}  // namespace

extern "C" DWORD __wrap__Z11timeGetTimev() {
    return g_testMs;
}

namespace {

// The other player's program: its match and its news.
class OtherPlayer : private GameLog {
public:
    OtherPlayer(int port, RoomCode room) : match(Settings(port, room)) {}

    void Turn() { match.Turn(kFrameMs, walking_ = (walking_ + 1) % 5); }
    // The number after the first "New game at tick ", or -1.
    int NewGameTick() const { return TickAfter(news, kNewGame); }

    static int TickAfter(const std::string& console, const std::string& text) {
        const size_t at = console.find(text);
        return at == std::string::npos ? -1 : std::stoi(console.substr(at + text.size()));
    }
    static constexpr char kNewGame[] = "New game at tick ";

    std::string news;
    OnlineMatch match;

private:
    OnlineSettings Settings(int port, RoomCode room) {
        OnlineSettings settings;
        settings.server = {"127.0.0.1", port};
        settings.join = room;
        settings.gameLog = this;
        settings.say = [this](const char* line) { news += std::string(line) + "\n"; };
        return settings;
    }
    void Line(const char*) override {}
    int walking_ = 0;  // every direction in turn, so that its player moves about
};

// What this process writes on standard output meanwhile, in a file: the
// session says its news there. Not gtest's capture, which flushes every
// stream and so waits on the server's console, read by a thread of its own.
class StandardOutputKept {
public:
    StandardOutputKept() : file_(std::tmpfile()), saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        dup2(fileno(file_), STDOUT_FILENO);
    }
    ~StandardOutputKept() {
        Restore();
        std::fclose(file_);
    }
    std::string Text() {
        Restore();
        std::string text;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

private:
    void Restore() {
        std::fflush(stdout);
        if (saved_ >= 0) dup2(saved_, STDOUT_FILENO), close(saved_), saved_ = -1;
    }

    FILE* file_;
    int saved_;
};

class OnlinePagesSession : public testing::Test {
protected:
    OnlinePagesSession() {
        setenv("ROLVO_SERVER", ("127.0.0.1:" + std::to_string(server.port())).c_str(), 1);
        setenv("XDG_DATA_HOME", testing::TempDir().c_str(), 1);
        g_options = Options{};
        StartSession(&status_);
        // As --menu starts: Online, then Host a game.
        OpenMenu(false);
        for (WPARAM vk : {VK_DOWN, VK_DOWN, VK_RETURN, VK_DOWN, VK_RETURN})
            OnSessionKey(vk);
        EXPECT_TRUE(TurnUntil([] { return Title() == "Waiting for the other player"; }));
        const std::optional<RoomCode> code = ReadRoomCode(SessionMenu().View().large);
        EXPECT_TRUE(code);
        other.emplace(server.port(), code.value_or(kNoRoomCode));
        EXPECT_TRUE(TurnUntil([] { return !SessionMenu().NoticeShown(); })) << "the waiting page gone";
    }
    ~OnlinePagesSession() override {
        EndSession();
        unsetenv("ROLVO_SERVER");
    }

    static std::string Title() { return SessionMenu().View().title; }

    // Turns both sides a frame at a time until `done`; false after the limit.
    bool TurnUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Turn();
        }
        return true;
    }
    void Turn() {
        g_testMs += kFrameMs;
        TakeSessionTurn();
        if (other) other->Turn();
    }
    void TurnFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            Turn();
    }
    static void Press(WPARAM vk) {
        OnSessionKey(vk);
    }

    TestServer server;
    std::optional<OtherPlayer> other;

private:
    int status_ = 0;
};

TEST_F(OnlinePagesSession, LeavingForTheMenuEndsTheModeAndTheServerLetsTheSeatGo) {
    ASSERT_TRUE(other);
    ASSERT_TRUE(TurnUntil([&] { return other->match.ConfirmedTicks() > 100; }));
    Press(VK_ESCAPE);
    EXPECT_EQ(Title(), "Leave the match?");
    Press(VK_RETURN);
    TurnFrames(1);
    EXPECT_EQ(OnlineStatusNow(), nullptr) << "a game on this machine";
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(Title(), "Rolvo");
    EXPECT_TRUE(server.WaitForLine("player 1 gone"));
    EXPECT_TRUE(TurnUntil([&] { return other->match.status().end == END_PEER_LEFT; }));
}

TEST_F(OnlinePagesSession, TheComputerPlaysOnInTheSeatOfAPlayerWhoLeft) {
    ASSERT_TRUE(other);
    other->match.Leave();
    ASSERT_TRUE(TurnUntil([] { return Title() == "The other player left"; }));
    Press(VK_RETURN);  // Play on against the computer
    TurnFrames(1);
    EXPECT_FALSE(SessionMenu().NoticeShown());
    ASSERT_NE(OnlineStatusNow(), nullptr);
    EXPECT_TRUE(OnlineStatusNow()->computerSeat);
}

// A page closed stays closed while the state that called for it lasts; the
// other player's rematch is a new state, whose page comes by itself. The
// rematch then needs this side's choice too, and begins at one tick for both.
TEST_F(OnlinePagesSession, APageClosedStaysClosedUntilANewStateAndARematchNeedsBothSides) {
    ASSERT_TRUE(other);
    ASSERT_TRUE(TurnUntil([] { return Title() == "Game over"; }));
    Press(VK_ESCAPE);
    TurnFrames(100);
    EXPECT_FALSE(MenuShown()) << "the game-over page again";

    // Its choice counts once its own game is over.
    ASSERT_TRUE(TurnUntil([&] { return other->match.status().gameOver; }));
    other->match.ChooseRematch();
    ASSERT_TRUE(TurnUntil([] {
        const MenuView view = SessionMenu().View();
        return view.lines == std::vector<std::string>{"The other player wants a rematch"};
    }));
    TurnFrames(200);
    EXPECT_EQ(other->NewGameTick(), -1) << "a new game on one side's choice";
    EXPECT_EQ(SessionMenu().View().items.front(), "Rematch");
    // Kept only until the new game, so that the test's own failures are seen.
    StandardOutputKept console;
    Press(VK_RETURN);
    const bool begun = TurnUntil([&] { return other->NewGameTick() >= 0 && !MenuShown(); });
    TurnFrames(10);
    const std::string said = console.Text();
    ASSERT_TRUE(begun);
    EXPECT_EQ(OtherPlayer::TickAfter(said, OtherPlayer::kNewGame), other->NewGameTick());
    EXPECT_FALSE(OnlineStatusNow()->gameOver);
}

}  // namespace
