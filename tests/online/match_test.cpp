// Two sides of a match in one process against a real rolvo-server on
// 127.0.0.1, through the layer's native WebSocket, each on the test's clock:
// a 16 ms frame a turn, or the real time since the last turn where the time
// the network takes is to count. Every wait is for what the sides say or
// confirm, within a generous limit of real time.
#include "online/match.h"
#include "online/dead_end.h"
#include "online/replay_playback.h"
#include "online/spectator.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/random.h"
#include "protocol/room_code.h"
#include "tests/online/server_process.h"
#include "tests/online/state_fault.h"
#include "tests/online/tcp_relay.h"

namespace {

constexpr unsigned kFrameMs = 16;

// What a program prints: the confirmed game's lines, and its news.
class Console : public GameLog {
public:
    int Count(const std::string& text) const {
        return static_cast<int>(std::count_if(news.begin(), news.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
    bool Said(const std::string& text) const { return Count(text) > 0; }
    // The number after `text` in the first line that starts with it, or -1.
    int TickSaid(const std::string& text) const {
        for (const std::string& line : news)
            if (line.rfind(text, 0) == 0) return std::stoi(line.substr(text.size()));
        return -1;
    }

    std::vector<std::string> lines;  // the confirmed game's
    std::vector<std::string> news;

private:
    void Line(const char* text) override { lines.push_back(text); }
};

// A program that follows a match: its console, with the turns' time each
// line of news came at.
class Program : public Console {
public:
    virtual void Turn(unsigned elapsedMs = kFrameMs) = 0;

    // The turns' time (ms) when news holding `text` first came, or -1.
    int64_t MsSaid(const std::string& text) const {
        for (size_t i = 0; i < news.size(); ++i)
            if (news[i].find(text) != std::string::npos) return newsMs_[i];
        return -1;
    }

protected:
    ~Program() = default;
    std::function<void(const char*)> Say() {
        return [this](const char* line) {
            news.push_back(line);
            newsMs_.push_back(ms_);
        };
    }

    int64_t ms_ = 0;  // the turns' time so far

private:
    std::vector<int64_t> newsMs_;  // when each line of news came
};

// One player's program: its match, and a player who picks a new direction
// now and then.
class Side : public Program {
public:
    Side(int port, RoomCode join, uint32_t seed, RollbackSettings rollback = {})
        : random_(seed), match(Settings(port, join, rollback)) {}
    // A side whose settings the test changes.
    Side(int port, uint32_t seed, const std::function<void(OnlineSettings&)>& change)
        : random_(seed), match(Settings(port, kNoRoomCode, {}, change)) {}

    void Turn(unsigned elapsedMs = kFrameMs) override {
        if (random_.Next() % 20 == 0) command_ = static_cast<int>(random_.Next() % 5);
        ms_ += elapsedMs;
        match.Turn(elapsedMs, command_);
    }

private:
    OnlineSettings Settings(int port, RoomCode join, RollbackSettings rollback,
                            const std::function<void(OnlineSettings&)>& change = {}) {
        OnlineSettings settings;
        settings.rollback = rollback;
        settings.server = {"127.0.0.1", port};
        settings.join = join;
        settings.gameLog = this;
        settings.say = Say();
        if (change) change(settings);
        return settings;
    }

    GameRandom random_;
    int command_ = NONE;

public:
    OnlineMatch match;
};

// A spectator's program.
class Watcher : public Program {
public:
    Watcher(int port, RoomCode room) : match({.server = {"127.0.0.1", port}, .room = room, .gameLog = this, .say = Say()}) {}

    void Turn(unsigned elapsedMs = kFrameMs) override {
        ms_ += elapsedMs;
        match.Turn(elapsedMs);
    }

    Spectator match;
};

// Turns every side a frame at a time until `done`; false after the limit.
bool TurnUntil(std::initializer_list<Program*> sides, const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        for (Program* side : sides)
            side->Turn();
    }
    return true;
}

// Turns every side with the real time since the last turn, as the program
// does, until `done`; false after the limit. What the network takes, a
// connection made again, passes in the game's time too.
bool TurnInRealTimeUntil(std::initializer_list<Program*> sides, const std::function<bool()>& done) {
    using namespace std::chrono;
    const steady_clock::time_point start = steady_clock::now();
    int64_t given = 0;
    return TurnUntil({}, [&] {
        const int64_t now = duration_cast<milliseconds>(steady_clock::now() - start).count();
        for (Program* side : sides)
            side->Turn(static_cast<unsigned>(now - given));
        given = now;
        return done();
    });
}

void TurnFrames(std::initializer_list<Program*> sides, int frames) {
    for (int i = 0; i < frames; ++i)
        for (Program* side : sides)
            side->Turn();
}

RoomCode CodeOf(const Side& side) {
    RoomCode code;
    std::copy_n(side.match.status().code, code.size(), code.begin());
    return code;
}

// The host's room, once it has one, and a guest in it.
struct Room {
    explicit Room(int port, int guestPort = 0, RollbackSettings rollback = {}) : host(port, kNoRoomCode, 1, rollback) {
        EXPECT_TRUE(TurnUntil({&host}, [&] { return host.match.started(); }));
        guest.emplace(guestPort ? guestPort : port, CodeOf(host), 2, rollback);
        EXPECT_TRUE(TurnUntil({&host, &*guest}, [&] { return host.Said("The other player joined"); }));
    }
    Side host;
    std::optional<Side> guest;
};

// A room as above, and a spectator of it from the start.
struct WatchedRoom : Room {
    explicit WatchedRoom(int port) : Room(port), watcher(port, CodeOf(host)) {}
    Watcher watcher;
};

bool BothConfirmed(Side& a, Side& b, int ticks) {
    return a.match.ConfirmedTicks() >= ticks && b.match.ConfirmedTicks() >= ticks;
}

// Both consoles read alike as far as both have confirmed, and the last tick
// both confirmed left the same state.
template <class A, class B>
void ExpectTheSameGame(A& a, B& b) {
    const size_t common = std::min(a.lines.size(), b.lines.size());
    EXPECT_TRUE(std::equal(a.lines.begin(), a.lines.begin() + common, b.lines.begin()));
    const int tick = std::min(a.match.ConfirmedTicks(), b.match.ConfirmedTicks()) - 1;
    ASSERT_GE(tick, std::max(a.match.CurrentTick(), b.match.CurrentTick()) - Timeline::kDepth);
    EXPECT_EQ(a.match.ConfirmedHash(tick), b.match.ConfirmedHash(tick)) << "at tick " << tick;
}

TEST(OnlineMatch, BothSidesPlayTheSameGamePausedAndRenewedAtTheSameTicks) {
    TestServer server;
    Room room(server.port());
    Side& host = room.host;
    Side& guest = *room.guest;
    EXPECT_TRUE(host.Said("Room " + std::string(host.match.status().code) + ": you are player 1"));
    EXPECT_TRUE(guest.Said("you are player 2"));

    // The host pauses, the guest resumes, the guest starts a new game.
    const struct {
        Side* side;
        int tick;
        void (OnlineMatch::*request)();
    } requests[] = {{&host, 200, &OnlineMatch::RequestPause},
                    {&guest, 300, &OnlineMatch::RequestPause},
                    {&guest, 500, &OnlineMatch::RequestNewGame}};
    for (const auto& request : requests) {
        ASSERT_TRUE(TurnUntil({&host, &guest}, [&] { return request.side->match.CurrentTick() >= request.tick; }));
        (request.side->match.*request.request)();
    }
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] { return BothConfirmed(host, guest, 1200); }));

    for (const char* news : {"Game paused at tick ", "Game resumed at tick ", "New game at tick "}) {
        EXPECT_GT(host.TickSaid(news), 0) << news;
        EXPECT_EQ(host.TickSaid(news), guest.TickSaid(news)) << news;
    }
    EXPECT_FALSE(host.Said("Desync") || guest.Said("Desync"));
    EXPECT_GE(host.match.status().roundTripMs, 0);
    ExpectTheSameGame(host, guest);
}

// A turn's inputs leave with it: the other side confirms the tick they are
// for while this side turns no more.
TEST(OnlineMatch, WhatATurnSendsLeavesWithinTheTurn) {
    TestServer server;
    Room room(server.port());
    Side& host = room.host;
    Side& guest = *room.guest;
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] { return BothConfirmed(host, guest, 100); }));
    const int before = host.match.CurrentTick();
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] {
        host.Turn();
        return host.match.CurrentTick() > before;
    }));
    const int inputsUpTo = host.match.CurrentTick() + RollbackSettings{}.inputDelay;
    EXPECT_TRUE(TurnUntil({&guest}, [&] { return guest.match.ConfirmedTicks() >= inputsUpTo; }));
}

TEST(OnlineMatch, ADroppedConnectionComesBackToTheSameGame) {
    TestServer server;
    TcpRelay relay(server.port());
    Room room(server.port(), relay.port());
    Side& host = room.host;
    Side& guest = *room.guest;
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] { return BothConfirmed(host, guest, 200); }));

    relay.Cut();
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] { return guest.Said("Back on the server"); }));
    EXPECT_EQ(guest.Count("Lost the server"), 1);
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] { return BothConfirmed(host, guest, 600); }));
    EXPECT_TRUE(host.Said("The other player dropped out; they have 60 s to come back"));
    EXPECT_TRUE(host.Said("The other player is back"));
    EXPECT_FALSE(host.Said("Desync") || guest.Said("Desync"));
    ExpectTheSameGame(host, guest);
}

TEST(OnlineMatch, AServerThatDiesIsToldOnceTheGameHoldsAndPlayGoesOnAlone) {
    std::optional<TestServer> server(std::in_place);
    const int port = server->port();
    TcpRelay relay(port);
    Room room(port, relay.port());
    Side& host = room.host;
    Side& guest = *room.guest;
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] { return BothConfirmed(host, guest, 100); }));

    server->Kill();
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] { return host.Said("Lost") && guest.Said("Lost"); }));
    const int held = host.match.CurrentTick();
    const int attempts = relay.accepted();
    TurnFrames({&host, &guest}, 2000);  // 32 s of the game's time
    for (Side* side : {&host, &guest}) {
        EXPECT_EQ(side->Count("Lost the server at 127.0.0.1:"), 1);
        EXPECT_EQ(side->match.status().link, LINK_LOST);
    }
    EXPECT_EQ(host.match.CurrentTick(), held);
    // Further apart each time: 0.1, 0.5, 1, 2, 4, 8, 8 s...
    EXPECT_LE(relay.accepted() - attempts, 8);
    // No dead end while the server may still keep the seats, and one after.
    EXPECT_FALSE(FindDeadEnd(host.match.status()));
    TurnFrames({&host, &guest}, static_cast<int>(kSeatKeptSeconds * 1000 / kFrameMs) - 2000);
    for (Side* side : {&host, &guest}) {
        const std::optional<DeadEnd> dead = FindDeadEnd(side->match.status());
        ASSERT_TRUE(dead);
        EXPECT_STREQ(dead->title, kLostServer);
        EXPECT_TRUE(dead->offerComputer);
    }

    // A server comes back on the port, without the room.
    server.emplace(port);
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] {
        return host.Said("The server no longer has room") && guest.Said("The server no longer has room");
    }));
    ASSERT_TRUE(host.match.SeatComputer());
    EXPECT_TRUE(host.Said("Player 2: computer, level 2"));
    TurnFrames({&host}, 300);
    EXPECT_GE(host.match.CurrentTick(), held + 290);
    EXPECT_EQ(host.match.ConfirmedTicks(), host.match.CurrentTick());
}

// Another server with the same key, where the proxy would lead the room's
// players: each takes its seat back there within a second of losing the
// server, the room is rebuilt from the logs both send again, and the game
// goes on as one.
TEST(OnlineMatch, WhenTheServerDiesAnotherWithTheSameKeyRebuildsTheRoomAndTheGameGoesOn) {
    const std::string key = testing::TempDir() + "online_match_key";
    {
        std::ofstream file(key, std::ios::binary);
        file << "a key the two servers share, thirty-two bytes or so";
    }
    std::optional<TestServer> server(std::in_place, 0, 60, key);
    const int port = server->port();
    Room room(port);
    Side& host = room.host;
    Side& guest = *room.guest;
    // Past a log of one INPUTS message: the logs come back in several.
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] { return BothConfirmed(host, guest, 600); }));

    server->Kill();
    // The other server is there already, as behind the proxy: the first try again finds it.
    server.emplace(port, 60, key);
    // A pause asked for meanwhile crosses the new server in the inputs.
    host.match.RequestPause();
    ASSERT_TRUE(TurnInRealTimeUntil({&host, &guest}, [&] {
        return host.Said("Back on the server") && guest.Said("Back on the server");
    }));
    for (Side* side : {&host, &guest}) {
        ASSERT_GE(side->MsSaid("Lost the server"), 0);
        EXPECT_LE(side->MsSaid("Back on the server") - side->MsSaid("Lost the server"), 1000) << "ms of game time";
    }
    const int confirmed = std::max(host.match.ConfirmedTicks(), guest.match.ConfirmedTicks());
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] {
        return host.Said("Game paused at tick ") && guest.Said("Game paused at tick ");
    }));
    EXPECT_EQ(guest.TickSaid("Game paused at tick "), host.TickSaid("Game paused at tick "));
    host.match.RequestPause();
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] { return BothConfirmed(host, guest, confirmed + 300); }));
    EXPECT_TRUE(server->WaitForLine("rebuilt by player"));
    for (Side* side : {&host, &guest}) {
        EXPECT_EQ(side->Count("Back on the server"), 1);
        EXPECT_FALSE(side->Said("no longer has room") || side->Said("Desync") || side->Said("out of turn"));
    }
    ExpectTheSameGame(host, guest);
}

// A page reloaded: the side that held a seat is gone with no LEAVE, and
// started again with the seat it kept it takes that seat back, runs its own
// moves from the server's log, and plays on in the same game. Either seat.
TEST(OnlineMatch, ASideStartedAgainTakesItsKeptSeatBackAndPlaysOnInTheSameGame) {
    for (const int reloaded : {0, 1}) {
        SCOPED_TRACE(reloaded == 0 ? "the host" : "the guest");
        TestServer server;
        TcpRelay relay(server.port());
        std::optional<RejoinMessage> kept;
        auto keep = [&](OnlineSettings& settings) {
            settings.seated = [&](const RejoinMessage& seat) { kept = seat; };
        };
        // The side to reload goes through the relay, to be cut from the server as a closed tab is.
        std::optional<Side> host(std::in_place, reloaded == 0 ? relay.port() : server.port(), 1,
                                 [&](OnlineSettings& settings) {
                                     if (reloaded == 0) keep(settings);
                                 });
        ASSERT_TRUE(TurnUntil({&*host}, [&] { return host->match.started(); }));
        const RoomCode code = CodeOf(*host);
        std::optional<Side> guest(std::in_place, reloaded == 1 ? relay.port() : server.port(), 2,
                                  [&](OnlineSettings& settings) {
                                      settings.join = code;
                                      if (reloaded == 1) keep(settings);
                                  });
        ASSERT_TRUE(TurnUntil({&*host, &*guest}, [&] { return BothConfirmed(*host, *guest, 400); }));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->code, code);
        EXPECT_EQ(kept->seat, reloaded);

        std::optional<Side>& gone = reloaded == 0 ? host : guest;
        Side& stayed = reloaded == 0 ? *guest : *host;
        relay.Cut();
        gone.reset();
        ASSERT_TRUE(server.WaitForLine("player " + std::to_string(reloaded + 1) + " left (connection lost)"));
        const int before = stayed.match.ConfirmedTicks();
        gone.emplace(server.port(), 3, [&](OnlineSettings& settings) {
            settings.join = code;
            settings.keptSeat = kept;
        });
        ASSERT_TRUE(TurnUntil({&gone.value(), &stayed},
                              [&] { return gone->match.started() || gone->match.status().end != END_NONE; }));
        ASSERT_TRUE(gone->match.started()) << "refused: " << gone->match.status().refusal;
        ASSERT_TRUE(TurnUntil({&gone.value(), &stayed}, [&] { return BothConfirmed(*gone, stayed, before + 300); }));
        EXPECT_TRUE(server.WaitForLine("player " + std::to_string(reloaded + 1) + " back"));
        EXPECT_TRUE(gone->Said("Room " + std::string(CodeText(code)) + ": you are player " +
                               std::to_string(reloaded + 1)));
        EXPECT_EQ(CodeOf(*gone), code);
        EXPECT_FALSE(gone->Said("Desync") || stayed.Said("Desync"));
        ExpectTheSameGame(*gone, stayed);
    }
}

// A kept seat the server has no more (a wrong token, a room that ended)
// falls back to joining the room: a seat there if it has one free, else
// the refusal of a plain join.
TEST(OnlineMatch, AKeptSeatTheServerHasNoMoreJoinsTheRoomInstead) {
    TestServer server;
    Side waiting(server.port(), kNoRoomCode, 1);
    ASSERT_TRUE(TurnUntil({&waiting}, [&] { return WaitingForOtherPlayer(waiting.match.status()); }));
    Side ended(server.port(), kNoRoomCode, 2);
    ASSERT_TRUE(TurnUntil({&ended}, [&] { return ended.match.started(); }));
    const RoomCode endedCode = CodeOf(ended);
    ended.match.Leave();

    const struct {
        const char* name;
        RoomCode code;
        RejoinMessage kept;
        bool seated;  // else refused as the room is unknown
    } cases[] = {
        {"a wrong token in a room with a seat free", CodeOf(waiting), {CodeOf(waiting), 1, 0x5EC2E7, 0}, true},
        {"a room that ended", endedCode, {endedCode, 0, 0x5EC2E7, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Side back(server.port(), 4, [&](OnlineSettings& settings) {
            settings.join = c.code;
            settings.keptSeat = c.kept;
        });
        ASSERT_TRUE(TurnUntil({&back, &waiting},
                              [&] { return back.match.started() || back.match.status().end != END_NONE; }));
        EXPECT_EQ(back.match.started(), c.seated);
        if (c.seated) {
            EXPECT_TRUE(back.Said("you are player 2"));
            ASSERT_TRUE(TurnUntil({&back, &waiting}, [&] { return waiting.Said("The other player joined"); }));
        } else {
            EXPECT_EQ(back.match.status().refusal, ERR_UNKNOWN_ROOM);
        }
    }
}

TEST(OnlineMatch, TheOtherPlayerLeavingHandsTheirSeatToTheComputerOnF3) {
    TestServer server;
    Room room(server.port());
    Side& host = room.host;
    Side& guest = *room.guest;
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] { return BothConfirmed(host, guest, 100); }));
    EXPECT_FALSE(guest.match.SeatComputer());

    guest.match.Leave();
    EXPECT_TRUE(guest.Said("Confirmed tick "));
    ASSERT_TRUE(TurnUntil({&host}, [&] { return host.Said("The other player left"); }));
    EXPECT_EQ(host.match.status().end, END_PEER_LEFT);
    ASSERT_TRUE(host.match.SeatComputer());
    const int from = host.match.CurrentTick();
    TurnFrames({&host}, 100);
    EXPECT_EQ(host.match.CurrentTick(), from + 100);
}

// Leaving, as the program does when the player picks another mode of play,
// gives the room up at once when nobody came: its code is no room any more.
TEST(OnlineMatch, AHostWhoLeavesBeforeAnyoneCameGivesTheRoomUp) {
    TestServer server;
    Side host(server.port(), kNoRoomCode, 1);
    ASSERT_TRUE(TurnUntil({&host}, [&] { return WaitingForOtherPlayer(host.match.status()); }));
    host.match.Leave();
    Side guest(server.port(), CodeOf(host), 2);
    ASSERT_TRUE(TurnUntil({&guest}, [&] { return guest.match.status().end != END_NONE; }));
    EXPECT_EQ(guest.match.status().refusal, ERR_UNKNOWN_ROOM);
}

TEST(OnlineMatch, TheComputerInTheOtherSeatWantsARematchAtOnce) {
    TestServer server;
    Room room(server.port());
    Side& host = room.host;
    room.guest.reset();
    ASSERT_TRUE(TurnUntil({&host}, [&] { return host.match.status().end == END_PEER_LEFT; }));
    ASSERT_TRUE(host.match.SeatComputer());
    ASSERT_TRUE(TurnUntil({&host}, [&] { return host.match.status().gameOver; }));
    host.match.ChooseRematch();
    // The choice is in the ticks the input delay puts it at.
    TurnFrames({&host}, RollbackSettings{}.inputDelay + 1);
    EXPECT_FALSE(host.match.status().gameOver);
    EXPECT_TRUE(host.Said("New game at tick "));
}

TEST(OnlineMatch, JoiningARoomThatIsNotThereIsRefused) {
    TestServer server;
    Side guest(server.port(), MakeRoomCode(12345), 2);
    ASSERT_TRUE(TurnUntil({&guest}, [&] { return guest.match.status().end == END_REFUSED; }));
    EXPECT_TRUE(guest.Said("The server has no room " + std::string(CodeText(MakeRoomCode(12345)))));
    EXPECT_FALSE(guest.match.started());
    EXPECT_FALSE(guest.match.SeatComputer());
}

// Behind a proxy the host names its room: the code it draws, and a new one
// when the server has a room of that code already.
TEST(OnlineMatch, AHostDrawsItsRoomsCodeAndDrawsAgainWhenTheCodeIsTaken) {
    TestServer server;
    const RoomCode taken = MakeRoomCode(1111), free = MakeRoomCode(2222);
    std::vector<RoomCode> draws = {taken, taken, free};
    auto drawn = [&] {
        const RoomCode code = draws.front();
        draws.erase(draws.begin());
        return code;
    };
    Side first(server.port(), 1, [&](OnlineSettings& settings) { settings.drawCode = drawn; });
    ASSERT_TRUE(TurnUntil({&first}, [&] { return first.match.started(); }));
    EXPECT_EQ(CodeOf(first), taken);
    Side second(server.port(), 2, [&](OnlineSettings& settings) { settings.drawCode = drawn; });
    ASSERT_TRUE(TurnUntil({&second}, [&] { return second.match.started(); }));
    EXPECT_EQ(CodeOf(second), free);
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(second.Count("Room "), 1) << "the taken code is no news to the player";
}

TEST(OnlineMatch, AQuickMatchWithoutAWaitingListIsUnavailableAndNotAskedAgain) {
    TestServer server;
    TcpRelay relay(server.port());
    Side side(relay.port(), 1, [](OnlineSettings& settings) { settings.quick = true; });
    ASSERT_TRUE(TurnUntil({&side}, [&] { return side.match.status().end == END_REFUSED; }));
    TurnFrames({&side}, 200);
    EXPECT_EQ(side.match.status().refusal, ERR_QUICK_UNAVAILABLE);
    EXPECT_EQ(side.Count(kQuickUnavailable), 1);
    EXPECT_EQ(relay.accepted(), 1);
    EXPECT_FALSE(side.match.started());
}

// The guest's game changed once, after tick 100.
bool g_faulted = false;
int g_faultTick = -1;

void FaultTheGuest(int seat, RollbackSession& session) {
    if (seat != 1 || g_faulted || session.ConfirmedTicks() < 100) return;
    g_faulted = AddToPlayer1sScore(session);
    g_faultTick = session.CurrentTick();
}

// The test's frames come far faster than a display's, so a message on its way
// costs game time, as much as the prediction window lets a side run on: a
// small window keeps that short, as a network keeps it short at a display's
// pace.
TEST(OnlineMatch, ADesyncIsFoundAndTheGuestTakesTheHostsStateWithinASecond) {
    TestServer server;
    Room room(server.port(), 0, RollbackSettings{.inputDelay = 2, .predictionWindow = 8});
    Side& host = room.host;
    Side& guest = *room.guest;
    g_pfnOnlineStateFault = FaultTheGuest;
    int foundAt = -1;
    int repairedAt = -1;
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] {
        if (foundAt < 0 && guest.Said("Desync at")) foundAt = guest.match.CurrentTick();
        if (repairedAt < 0 && guest.Said("Desync repaired")) repairedAt = guest.match.CurrentTick();
        return repairedAt >= 0;
    }));
    g_pfnOnlineStateFault = nullptr;
    ASSERT_TRUE(g_faulted);
    EXPECT_LE(repairedAt - foundAt, 62) << "ticks from finding the desync to the repair";
    EXPECT_LE(foundAt - g_faultTick, 2 * DesyncCheck::kHashTicks) << "ticks from the fault to finding it";

    const int found = host.TickSaid("Desync at tick ");
    EXPECT_GT(found, 0);
    EXPECT_EQ(guest.TickSaid("Desync at tick "), found);
    EXPECT_TRUE(host.Said("Sent our state of tick "));
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] { return BothConfirmed(host, guest, repairedAt + 200); }));
    EXPECT_EQ(host.Count("Desync at"), 1);
    EXPECT_EQ(guest.Count("Desync at"), 1);
    const int tick = std::min(host.match.ConfirmedTicks(), guest.match.ConfirmedTicks()) - 1;
    EXPECT_EQ(host.match.ConfirmedHash(tick), guest.match.ConfirmedHash(tick));
}

// A spectator who comes after a long while runs the whole log at once, on no
// time of its own, then follows the match tick by tick as both seats' inputs
// come; the players are told it is there. The replay of the match, from any
// of the three, plays back to the same lines and the same state.
TEST(OnlineMatch, ASpectatorCatchesUpAtOnceAndFollowsAndTheReplayPlaysTheSameGame) {
    TestServer server;
    Room room(server.port());
    Side& host = room.host;
    Side& guest = *room.guest;
    const struct {
        Side* side;
        int tick;
        void (OnlineMatch::*request)();
    } requests[] = {{&host, 150, &OnlineMatch::RequestPause},
                    {&guest, 250, &OnlineMatch::RequestPause},
                    {&guest, 400, &OnlineMatch::RequestNewGame}};
    for (const auto& request : requests) {
        ASSERT_TRUE(TurnUntil({&host, &guest}, [&] { return request.side->match.CurrentTick() >= request.tick; }));
        (request.side->match.*request.request)();
    }
    // The server lets a connection send 2,000 messages at once, the test's
    // pace: a turn a message.
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] { return BothConfirmed(host, guest, 600); }));

    Watcher watcher(server.port(), CodeOf(host));
    const int logged = std::min(host.match.ConfirmedTicks(), guest.match.ConfirmedTicks());
    ASSERT_TRUE(TurnUntil({}, [&] {
        watcher.match.Turn(0);
        return watcher.match.ConfirmedTicks() >= logged;
    })) << "the spectator ran " << watcher.match.ConfirmedTicks() << " of " << logged << " ticks on no time";
    EXPECT_TRUE(watcher.Said("Room " + std::string(host.match.status().code) + ": watching"));
    EXPECT_EQ(watcher.match.ConfirmedHash(logged - 1), host.match.ConfirmedHash(logged - 1));
    EXPECT_GE(watcher.TickSaid("Caught up at tick "), logged - 1);
    ASSERT_TRUE(TurnUntil({&host, &guest}, [&] { return host.Said("Spectators: 1") && guest.Said("Spectators: 1"); }));
    EXPECT_EQ(host.match.status().spectators, 1);

    ASSERT_TRUE(TurnUntil({&host, &guest, &watcher}, [&] {
        return BothConfirmed(host, guest, 1200) && watcher.match.ConfirmedTicks() >= 1200;
    }));
    ExpectTheSameGame(host, watcher);
    for (const char* news : {"Game paused at tick ", "Game resumed at tick ", "New game at tick "})
        EXPECT_EQ(watcher.TickSaid(news), host.TickSaid(news)) << news;

    const Replay replay = host.match.ConfirmedReplay();
    const int ticks = static_cast<int>(replay.log.Ticks(0));
    EXPECT_EQ(ticks, host.match.ConfirmedTicks());
    for (const Replay& other : {guest.match.ConfirmedReplay(), watcher.match.ConfirmedReplay()}) {
        const size_t common = std::min<size_t>(ticks, other.log.Ticks(0));
        for (int seat = 0; seat < kSeats; ++seat)
            EXPECT_TRUE(std::equal(other.log.Inputs(seat).begin(), other.log.Inputs(seat).begin() + common,
                                   replay.log.Inputs(seat).begin()));
    }
    Console played;
    ReplayPlayback playback(replay, &played, [&](const char* line) { played.news.push_back(line); });
    playback.Turn(ticks * kTickMs - 1);
    EXPECT_EQ(playback.CurrentTick(), ticks - 1) << "at the tick rate";
    EXPECT_FALSE(played.Said("Confirmed tick " + std::to_string(ticks - 1)));
    playback.Turn(1);
    ASSERT_TRUE(playback.finished());
    EXPECT_EQ(playback.HashAfter(ticks - 1), host.match.ConfirmedHash(ticks - 1));
    EXPECT_TRUE(std::equal(played.lines.begin(), played.lines.end(), host.lines.begin(),
                           host.lines.begin() + std::min(played.lines.size(), host.lines.size())));
    EXPECT_GE(host.lines.size(), played.lines.size());
    for (const char* news : {"Game paused at tick ", "Game resumed at tick ", "New game at tick "})
        EXPECT_EQ(played.TickSaid(news), host.TickSaid(news)) << news;
    host.match.Leave();
    EXPECT_TRUE(host.Said(played.news.back()));
}

// Once a game is over, one side's rematch waits for the other's, who is told
// of it; with both, the new game begins at one tick for the two sides, the
// spectator and the replay.
TEST(OnlineMatch, ARematchBeginsOnceBothSidesChooseItAtTheSameTickForAll) {
    TestServer server;
    WatchedRoom room(server.port());
    Side& host = room.host;
    Side& guest = *room.guest;
    const std::initializer_list<Program*> all = {&host, &guest, &room.watcher};
    const auto over = [](const Side& side) { return side.match.status().gameOver; };
    ASSERT_TRUE(TurnUntil(all, [&] { return over(host) && over(guest); }));

    host.match.ChooseRematch();
    ASSERT_TRUE(TurnUntil(all, [&] { return guest.match.status().otherWantsRematch; }));
    TurnFrames(all, 200);
    EXPECT_TRUE(over(host) && over(guest)) << "a new game on one side's choice";
    EXPECT_TRUE(host.match.status().rematchChosen);
    EXPECT_FALSE(host.match.status().otherWantsRematch);

    guest.match.ChooseRematch();
    constexpr char kNewGame[] = "New game at tick ";
    ASSERT_TRUE(TurnUntil(all, [&] {
        return host.Said(kNewGame) && guest.Said(kNewGame) && room.watcher.Said(kNewGame);
    }));
    const int tick = host.TickSaid(kNewGame);
    EXPECT_EQ(guest.TickSaid(kNewGame), tick);
    EXPECT_EQ(room.watcher.TickSaid(kNewGame), tick);
    ASSERT_TRUE(TurnUntil(all, [&] {
        return BothConfirmed(host, guest, tick + 200) && room.watcher.match.ConfirmedTicks() >= tick + 200;
    }));
    for (Side* side : {&host, &guest}) {
        EXPECT_EQ(side->Count(kNewGame), 1);
        const OnlineStatus& status = side->match.status();
        EXPECT_FALSE(status.gameOver || status.rematchChosen || status.otherWantsRematch);
    }
    ExpectTheSameGame(host, guest);
    ExpectTheSameGame(host, room.watcher);

    Replay replay;
    ASSERT_EQ(ReadReplay(WriteReplay(host.match.ConfirmedReplay()), &replay), REPLAY_OK) << "through the file";
    Console played;
    ReplayPlayback playback(replay, &played, [&](const char* line) { played.news.push_back(line); });
    playback.Turn(static_cast<unsigned>(replay.log.Ticks(0)) * kTickMs);
    EXPECT_EQ(played.TickSaid(kNewGame), tick);
}

// Both players gone, the room ends: its spectator is told and stays on the
// last tick, with the replay of the whole match.
TEST(OnlineMatch, ASpectatorIsToldWhenTheRoomEnds) {
    TestServer server;
    WatchedRoom room(server.port());
    Side& host = room.host;
    Side& guest = *room.guest;
    Watcher& watcher = room.watcher;
    ASSERT_TRUE(TurnUntil({&host, &guest, &watcher}, [&] { return watcher.match.ConfirmedTicks() >= 300; }));
    host.match.Leave();
    guest.match.Leave();
    const int last = std::min(host.match.ConfirmedTicks(), guest.match.ConfirmedTicks());
    ASSERT_TRUE(TurnUntil({&watcher}, [&] { return watcher.match.status().end == END_ROOM_ENDED; }));
    EXPECT_TRUE(watcher.Said("Room " + std::string(host.match.status().code) + " has ended"));
    EXPECT_FALSE(watcher.Said("Lost the server"));
    EXPECT_GE(watcher.match.ConfirmedTicks(), last);
    const int reached = watcher.match.ConfirmedTicks();
    TurnFrames({&watcher}, 100);
    EXPECT_EQ(watcher.match.ConfirmedTicks(), reached);
    EXPECT_EQ(watcher.match.ConfirmedReplay().log.Ticks(1), static_cast<size_t>(reached));
}

}  // namespace
