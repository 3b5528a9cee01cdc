// The rooms' rules on a clock the tests drive: spectators, the limits of
// clients and addresses, a room rebuilt on another server from what its
// players hold, quick matches through a matchmaker that answers when told,
// the log after a WELCOME fed as the client reads, and expiry in batches.
// After every message the lobby's own records must hold together.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <set>

#include "protocol/room_code.h"
#include "protocol/wire.h"
#include "server/lobby.h"

namespace {

class Recorder : public Outbox {
public:
    void Send(ConnectionId to, std::span<const uint8_t> bytes) override {
        Message message;
        ASSERT_EQ(Decode(bytes, &message), ERR_NONE);
        ASSERT_FALSE(closed.count(to)) << "a message to a closed connection";
        inbox[to].push_back(message);
        sent[to] += bytes.size();
    }
    void Close(ConnectionId connection, ErrorReason reason) override { closed[connection] = reason; }
    void Pending(ConnectionId connection) override { pending.insert(connection); }

    std::map<ConnectionId, std::deque<Message>> inbox;
    std::set<ConnectionId> pending;
    std::map<ConnectionId, ErrorReason> closed;
    std::map<ConnectionId, size_t> sent;  // bytes
};

class AskedMatchmaker : public Matchmaker {
public:
    void Pair(ConnectionId connection, const RoomCode& code) override { asked.emplace_back(connection, code); }
    void Withdraw(const RoomCode& code) override { withdrawn.push_back(code); }

    std::vector<std::pair<ConnectionId, RoomCode>> asked;
    std::vector<RoomCode> withdrawn;
};

// Tokens as any server sharing a key would compute them.
uint64_t Token(const RoomCode& code, int seat, uint32_t seed) {
    uint64_t token = seed * 0x9E3779B97F4A7C15u + static_cast<uint64_t>(seat);
    for (char letter : code)
        token = token * 31 + static_cast<uint8_t>(letter);
    return token;
}

std::vector<TickInput> Ticks(size_t count, uint8_t command) { return std::vector<TickInput>(count, {command, 0}); }

class LobbyTest : public testing::Test {
protected:
    static LobbyLimits Limits() {
        return {.messagesPerSecond = 10, .roomsPerAddress = 2, .spectatorsPerRoom = 2, .guessesPerMinute = 3,
                .joinMs = 5000};
    }

    std::unique_ptr<Lobby> NewLobby(LobbyLimits limits = Limits()) {
        return std::make_unique<Lobby>(out, LobbySettings{.rejoinMs = 1000,
                                                          .random = [this] { return drawn++; },
                                                          .token = Token,
                                                          .log = [](std::string_view) {},
                                                          .limits = limits});
    }

    ConnectionId Connect(std::string_view address = "10.0.0.1") { return ConnectTo(*lobby, address); }
    ConnectionId ConnectTo(Lobby& to, std::string_view address = "10.0.0.1",
                           const RoomCode& path = kNoRoomCode) {
        to.Connected(++last, address, path, now);
        return last;
    }
    void Send(ConnectionId from, const Message& message) { SendTo(*lobby, from, message); }
    void SendTo(Lobby& to, ConnectionId from, const Message& message) {
        to.Receive(from, Encode(message), now);
        EXPECT_EQ(to.Violations(), "") << "after a message of type " << TypeOf(message) << " from " << from;
    }
    // Time goes on, and the lobby does what falls due.
    void Wait(Lobby& in, int64_t ms) {
        now += ms;
        in.Expire(now);
        EXPECT_EQ(in.Violations(), "") << "after the clock moved on";
    }
    // Inputs of `count` ticks for the seat, from its tick `first`, in messages of at most 255.
    void Play(ConnectionId from, int seat, size_t first, size_t count, uint8_t command = 2) {
        for (size_t sent = 0; sent < count; sent += kMaxInputsPerMessage) {
            const size_t size = std::min(count - sent, kMaxInputsPerMessage);
            Send(from, InputsMessage{static_cast<uint8_t>(seat), 0, static_cast<uint32_t>(first + sent),
                                     Ticks(size, command)});
        }
    }

    bool Heard(ConnectionId connection) { return !out.inbox[connection].empty(); }
    template <typename Record>
    Record Next(ConnectionId connection) {
        std::deque<Message>& inbox = out.inbox[connection];
        if (inbox.empty()) {
            ADD_FAILURE() << "connection " << connection << " heard nothing";
            return {};
        }
        const Message message = inbox.front();
        inbox.pop_front();
        if (!std::holds_alternative<Record>(message)) {
            const auto* error = std::get_if<ErrorMessage>(&message);
            ADD_FAILURE() << "connection " << connection << " heard type " << TypeOf(message)
                          << (error ? ", reason " + std::to_string(error->reason) : "");
            return {};
        }
        return std::get<Record>(message);
    }
    // A seat's inputs of `count` ticks from `first`, in order, as the connection hears them.
    std::vector<TickInput> Inputs(ConnectionId connection, int seat, size_t first, size_t count) {
        std::vector<TickInput> inputs;
        while (inputs.size() < count && Heard(connection)) {
            const InputsMessage m = Next<InputsMessage>(connection);
            EXPECT_EQ(m.seat, seat);
            EXPECT_EQ(m.firstTick, first + inputs.size());
            inputs.insert(inputs.end(), m.inputs.begin(), m.inputs.end());
        }
        return inputs;
    }
    void ExpectRefused(ConnectionId connection, ErrorReason reason) {
        EXPECT_EQ(Next<ErrorMessage>(connection).reason, reason);
        EXPECT_FALSE(Heard(connection));
        EXPECT_EQ(out.closed.count(connection) ? out.closed[connection] : ERR_REASON_COUNT, reason);
    }

    struct Match {
        ConnectionId host, guest;
        WelcomeMessage welcome;  // the host's
    };
    Match Meet(std::string_view address = "10.0.0.1") {
        const ConnectionId host = Connect(address);
        Send(host, HostMessage{kNoRoomCode});
        const WelcomeMessage welcome = Next<WelcomeMessage>(host);
        const ConnectionId guest = Connect(address);
        Send(guest, JoinMessage{welcome.code});
        EXPECT_EQ(Next<WelcomeMessage>(guest).seat, 1);
        EXPECT_EQ(Next<PeerMessage>(host).state, PEER_PRESENT);
        return {host, guest, welcome};
    }

    Recorder out;
    int64_t now = 1000;
    uint64_t drawn = 1;
    ConnectionId last = 0;
    std::unique_ptr<Lobby> lobby = NewLobby();
};

TEST_F(LobbyTest, ASpectatorGetsTheLogThenBothSeatsLiveAndThePlayersCountIt) {
    const Match match = Meet();
    Play(match.host, 0, 0, 100, 1);
    Play(match.guest, 1, 0, 200, 3);
    Play(match.host, 0, 100, 200, 1);
    Inputs(match.guest, 0, 0, 300);
    Inputs(match.host, 1, 0, 200);

    const ConnectionId spectator = Connect("10.0.0.9");
    Send(spectator, WatchMessage{match.welcome.code});
    const WelcomeMessage welcome = Next<WelcomeMessage>(spectator);
    EXPECT_EQ(welcome, (WelcomeMessage{match.welcome.code, kSpectatorSeat, match.welcome.seed, 0, {300, 200},
                                       PEER_PRESENT, 1}));
    EXPECT_EQ(Inputs(spectator, 0, 0, 300), Ticks(300, 1));
    EXPECT_EQ(Inputs(spectator, 1, 0, 200), Ticks(200, 3));
    EXPECT_EQ(Next<SpectatorsMessage>(match.host).count, 1);
    EXPECT_EQ(Next<SpectatorsMessage>(match.guest).count, 1);

    Play(match.guest, 1, 200, 1, 4);
    EXPECT_EQ(Inputs(spectator, 1, 200, 1), Ticks(1, 4));
    EXPECT_EQ(Inputs(match.host, 1, 200, 1), Ticks(1, 4));
    Send(spectator, PingMessage{PING_SERVER, 5});
    EXPECT_EQ(Next<PongMessage>(spectator).stamp, 5u);

    // Nothing a spectator sends reaches the game; each is let go, and counted no more.
    const Message plays[] = {InputsMessage{1, 201, 201, Ticks(1, 0)}, HashMessage{0, 1, 2},
                             SnapshotMessage{1, {1}}, PingMessage{PING_PEER, 1}, HostMessage{kNoRoomCode}};
    for (const Message& play : plays) {
        const ConnectionId watcher = Connect("10.0.0.9");
        Send(watcher, WatchMessage{match.welcome.code});
        Next<WelcomeMessage>(watcher);
        Inputs(watcher, 0, 0, 300);
        Inputs(watcher, 1, 0, 201);
        EXPECT_EQ(Next<SpectatorsMessage>(match.host).count, 2);
        Send(watcher, play);
        ExpectRefused(watcher, std::holds_alternative<PingMessage>(play) || std::holds_alternative<HostMessage>(play)
                                   ? ERR_UNEXPECTED
                                   : ERR_WRONG_SEAT);
        EXPECT_EQ(Next<SpectatorsMessage>(match.host).count, 1);
        Next<SpectatorsMessage>(match.guest);
        Next<SpectatorsMessage>(match.guest);
    }
    EXPECT_FALSE(Heard(match.guest)) << "a spectator's message reached the game";
    EXPECT_FALSE(Heard(match.host)) << "a spectator's message reached the game";

    // The room ends, and with it the watching.
    Send(match.host, LeaveMessage{});
    Send(match.guest, LeaveMessage{});
    EXPECT_EQ(out.closed.at(spectator), ERR_NONE);
    EXPECT_EQ(lobby->RoomCount(), 0u);
}

TEST_F(LobbyTest, EachLimitRefusesWithItsReasonWhileTheRestGoOn) {
    const Match playing = Meet("10.0.0.1");
    auto stillPlaying = [&] {
        for (int spectator = 0; spectator < Limits().spectatorsPerRoom; ++spectator)
            EXPECT_EQ(Next<SpectatorsMessage>(playing.guest).count, spectator + 1);
        Play(playing.host, 0, 0, 1);
        EXPECT_EQ(Inputs(playing.guest, 0, 0, 1).size(), 1u);
        Send(playing.host, LeaveMessage{});
    };

    // Messages a second: ten seconds' worth at once passes (the HOST was one), one more does not.
    const ConnectionId chatty = Meet("10.0.0.2").host;
    for (int i = 1; i < 10 * Limits().messagesPerSecond; ++i)
        Send(chatty, PingMessage{PING_SERVER, 0});
    now += 1000;
    for (int i = 0; i < Limits().messagesPerSecond; ++i)
        Send(chatty, PingMessage{PING_SERVER, 0});
    while (Heard(chatty))
        Next<PongMessage>(chatty);
    Send(chatty, PingMessage{PING_SERVER, 0});
    ExpectRefused(chatty, ERR_TOO_MANY_MESSAGES);

    // Rooms an address keeps open: the first address has one already.
    const ConnectionId second = Connect("10.0.0.1");
    Send(second, HostMessage{kNoRoomCode});
    const RoomCode secondRoom = Next<WelcomeMessage>(second).code;
    const ConnectionId third = Connect("10.0.0.1");
    Send(third, HostMessage{kNoRoomCode});
    ExpectRefused(third, ERR_TOO_MANY_ROOMS);
    const ConnectionId elsewhere = Connect("10.0.0.3");
    Send(elsewhere, HostMessage{kNoRoomCode});
    Next<WelcomeMessage>(elsewhere);
    Send(second, LeaveMessage{});
    const ConnectionId again = Connect("10.0.0.1");
    Send(again, HostMessage{kNoRoomCode});
    const RoomCode open = Next<WelcomeMessage>(again).code;

    // Spectators in a room.
    for (int i = 0; i < Limits().spectatorsPerRoom; ++i) {
        Send(Connect("10.0.0.4"), WatchMessage{playing.welcome.code});
        Next<WelcomeMessage>(last);
    }
    Send(Connect("10.0.0.4"), WatchMessage{playing.welcome.code});
    ExpectRefused(last, ERR_TOO_MANY_SPECTATORS);

    // Unknown codes an address names in a minute; past them even a right code is refused.
    for (int i = 0; i < Limits().guessesPerMinute; ++i) {
        Send(Connect("10.0.0.5"), i % 2 ? Message{JoinMessage{secondRoom}} : WatchMessage{secondRoom});
        ExpectRefused(last, ERR_UNKNOWN_ROOM);
    }
    Send(Connect("10.0.0.5"), WatchMessage{open});
    ExpectRefused(last, ERR_TOO_MANY_GUESSES);
    Send(Connect("10.0.0.6"), WatchMessage{open});
    Next<WelcomeMessage>(last);
    now += 60000;
    lobby->Expire(now);
    Send(Connect("10.0.0.5"), WatchMessage{open});
    Next<WelcomeMessage>(last);

    // A connection that joins nothing in time; those that joined stay.
    const ConnectionId idle = Connect();
    EXPECT_EQ(lobby->NextDeadline(), now + Limits().joinMs);
    now += Limits().joinMs;
    lobby->Expire(now);
    ExpectRefused(idle, ERR_IDLE);
    EXPECT_FALSE(out.closed.count(elsewhere));

    stillPlaying();
}

// Server A held the room; B never did. The players come to B with REJOIN and
// what they hold, and play on.
TEST_F(LobbyTest, ARoomIsRebuiltOnAnotherServerFromWhatItsPlayersHold) {
    const Match match = Meet();
    const RoomCode code = match.welcome.code;
    const uint32_t seed = match.welcome.seed;
    Play(match.host, 0, 0, 100, 1);
    Play(match.guest, 1, 0, 60, 3);
    Play(match.host, 0, 100, 60 + kMaxTicksAhead - 100, 1);  // the host runs to its window

    lobby = NewLobby();  // server B
    const ConnectionId host = Connect();
    Send(host, RejoinMessage{code, 0, Token(code, 0, seed), seed});
    EXPECT_EQ(Next<WelcomeMessage>(host), (WelcomeMessage{code, 0, seed, Token(code, 0, seed), {0, 0}, PEER_ABSENT, 0}));
    // Its own inputs only: B takes no seat's inputs from the other player.
    Send(host, InputsMessage{1, 0, 0, Ticks(60, 3)});
    ExpectRefused(host, ERR_WRONG_SEAT);
    const ConnectionId host2 = Connect();
    Send(host2, RejoinMessage{code, 0, Token(code, 0, seed), seed});
    Next<WelcomeMessage>(host2);
    Play(host2, 0, 0, 60 + kMaxTicksAhead, 1);  // past the window while the guest's log is not back

    const ConnectionId guest = Connect();
    Send(guest, RejoinMessage{code, 1, Token(code, 1, seed) + 1, seed});
    ExpectRefused(guest, ERR_UNKNOWN_ROOM);
    const ConnectionId guest2 = Connect();
    Send(guest2, RejoinMessage{code, 1, Token(code, 1, seed), seed});
    EXPECT_EQ(Next<WelcomeMessage>(guest2).loggedTicks, (std::array<uint32_t, 2>{60 + kMaxTicksAhead, 0}));
    EXPECT_EQ(Inputs(guest2, 0, 0, 60 + kMaxTicksAhead), Ticks(60 + kMaxTicksAhead, 1));
    EXPECT_EQ(Next<PeerMessage>(host2).state, PEER_PRESENT);
    Play(guest2, 1, 0, 60, 3);
    EXPECT_EQ(Inputs(host2, 1, 0, 60), Ticks(60, 3));

    // Caught up, the window holds again.
    Play(guest2, 1, 60, 1, 4);
    EXPECT_EQ(Inputs(host2, 1, 60, 1), Ticks(1, 4));
    Send(host2, InputsMessage{0, 0, 60 + kMaxTicksAhead, Ticks(kMaxTicksAhead, 0)});
    ExpectRefused(host2, ERR_OUT_OF_WINDOW);

    // Another match took the code: the old seed names no room.
    const ConnectionId stranger = Connect("10.0.0.7");
    Send(stranger, RejoinMessage{code, 0, Token(code, 0, seed + 1), seed + 1});
    ExpectRefused(stranger, ERR_UNKNOWN_ROOM);
}

// Both players come back at once, and their logs, each longer than the window
// and than a message, arrive a message of each in turn: none is refused until
// both are back whole.
TEST_F(LobbyTest, ARebuiltRoomTakesBothWholeLogsInTurns) {
    const RoomCode code = MakeRoomCode(777);
    const uint32_t seed = 5;
    const uint32_t ticks = 3 * kMaxInputsPerMessage;
    ConnectionId players[kSeats];
    for (int seat = 0; seat < kSeats; ++seat) {
        players[seat] = Connect();
        Send(players[seat], RejoinMessage{code, static_cast<uint8_t>(seat), Token(code, seat, seed), seed});
        EXPECT_EQ(Next<WelcomeMessage>(players[seat]).seat, seat);
    }
    EXPECT_EQ(Next<PeerMessage>(players[0]).state, PEER_PRESENT);
    for (uint32_t first = 0; first < ticks; first += kMaxInputsPerMessage)
        for (int seat = 0; seat < kSeats; ++seat)
            Send(players[seat], InputsMessage{static_cast<uint8_t>(seat), ticks, first,
                                              Ticks(kMaxInputsPerMessage, static_cast<uint8_t>(seat))});
    EXPECT_TRUE(out.closed.empty());
    EXPECT_EQ(Inputs(players[0], 1, 0, ticks), Ticks(ticks, 1));

    // Both back and even: the window holds again.
    out.inbox.clear();
    Send(players[0], InputsMessage{0, ticks, ticks, Ticks(kMaxTicksAhead + 1, 0)});
    ExpectRefused(players[0], ERR_OUT_OF_WINDOW);
}

// A room that ended here stays ended: a player back late is told so, not
// given a rebuilt room to wait in for a player who left. And in a room rebuilt
// after a failover, a player who never comes back loses the seat in time.
TEST_F(LobbyTest, AnEndedRoomStaysEndedAndARebuiltRoomWaitsOnlySoLong) {
    const Match match = Meet();
    const RoomCode code = match.welcome.code;
    const uint32_t seed = match.welcome.seed;
    out.inbox[match.host].clear();
    lobby->Disconnected(match.guest, now);
    EXPECT_EQ(Next<PeerMessage>(match.host).state, PEER_AWAY);
    now += 1000;
    lobby->Expire(now);
    EXPECT_EQ(Next<PeerMessage>(match.host).state, PEER_GONE);
    Send(match.host, LeaveMessage{});
    EXPECT_EQ(lobby->RoomCount(), 0u);
    const ConnectionId late = Connect();
    Send(late, RejoinMessage{code, 1, Token(code, 1, seed), seed});
    ExpectRefused(late, ERR_UNKNOWN_ROOM);
    EXPECT_EQ(lobby->RoomCount(), 0u);

    lobby = NewLobby();  // server B, after A died
    const ConnectionId host = Connect();
    Send(host, RejoinMessage{code, 0, Token(code, 0, seed), seed});
    EXPECT_EQ(Next<WelcomeMessage>(host).peer, PEER_ABSENT);
    now += 999;
    lobby->Expire(now);
    EXPECT_FALSE(Heard(host));
    now += 1;
    lobby->Expire(now);
    EXPECT_EQ(Next<PeerMessage>(host).state, PEER_GONE);

    // Given up before the other player came, a rebuilt room takes its wait for them along.
    lobby = NewLobby();
    const ConnectionId alone = Connect();
    Send(alone, RejoinMessage{code, 0, Token(code, 0, seed), seed});
    Next<WelcomeMessage>(alone);
    Send(alone, LeaveMessage{});
    EXPECT_EQ(lobby->RoomCount(), 0u);
    now += 1000;
    lobby->Expire(now);
    EXPECT_GT(lobby->NextDeadline(), now + 1000) << "nothing left to expire but the memory of the ended room";
}

TEST_F(LobbyTest, QuickMatchesWaitOrJoinAsTheMatchmakerAnswers) {
    const ConnectionId lonely = Connect();
    Send(lonely, QuickMessage{kNoRoomCode});
    ExpectRefused(lonely, ERR_QUICK_UNAVAILABLE);

    AskedMatchmaker matchmaker;
    lobby->SetMatchmaker(&matchmaker);
    // The first waits in its own room, and hears nothing until the answer.
    const ConnectionId first = Connect();
    const RoomCode chosen = MakeRoomCode(12345);
    Send(first, QuickMessage{chosen});
    ASSERT_EQ(matchmaker.asked.size(), 1u);
    EXPECT_EQ(matchmaker.asked[0], std::make_pair(first, chosen));
    EXPECT_FALSE(Heard(first));
    lobby->Paired(first, PAIR_WAIT, kNoRoomCode, now);
    const WelcomeMessage waiting = Next<WelcomeMessage>(first);
    EXPECT_EQ(waiting.code, chosen);
    EXPECT_EQ(waiting.peer, PEER_ABSENT);

    // The second is sent to the first's room: its own room is let go.
    const ConnectionId second = Connect();
    Send(second, QuickMessage{kNoRoomCode});
    lobby->Paired(second, PAIR_MATCHED, chosen, now);
    EXPECT_EQ(Next<MatchedMessage>(second).code, chosen);
    EXPECT_EQ(out.closed.at(second), ERR_NONE);
    EXPECT_EQ(lobby->RoomCount(), 1u);
    const ConnectionId joining = Connect();
    Send(joining, JoinMessage{chosen});
    EXPECT_EQ(Next<WelcomeMessage>(joining).seat, 1);
    EXPECT_EQ(Next<PeerMessage>(first).state, PEER_PRESENT);
    EXPECT_EQ(matchmaker.withdrawn, std::vector<RoomCode>{chosen});

    // Without the list, a clear refusal; the room it would have waited in is gone.
    const ConnectionId third = Connect("10.0.0.2");
    Send(third, QuickMessage{kNoRoomCode});
    lobby->Paired(third, PAIR_UNAVAILABLE, kNoRoomCode, now);
    ExpectRefused(third, ERR_QUICK_UNAVAILABLE);
    EXPECT_EQ(lobby->RoomCount(), 1u);

    // A host waiting alone that drops has no game to come back to: its room ends, off the list.
    const ConnectionId fourth = Connect("10.0.0.2");
    Send(fourth, QuickMessage{kNoRoomCode});
    const RoomCode fourthRoom = matchmaker.asked.back().second;
    lobby->Paired(fourth, PAIR_WAIT, kNoRoomCode, now);
    Next<WelcomeMessage>(fourth);
    lobby->Disconnected(fourth, now);
    EXPECT_EQ(matchmaker.withdrawn.back(), fourthRoom);
    EXPECT_EQ(lobby->RoomCount(), 1u);

    // A guest may come before the host's answer: the host then hears of it in its WELCOME.
    const ConnectionId fifth = Connect("10.0.0.3");
    Send(fifth, QuickMessage{kNoRoomCode});
    const RoomCode fifthRoom = matchmaker.asked.back().second;
    const ConnectionId early = Connect("10.0.0.3");
    Send(early, JoinMessage{fifthRoom});
    Next<WelcomeMessage>(early);
    Play(early, 1, 0, 3, 2);
    EXPECT_FALSE(Heard(fifth));
    lobby->Paired(fifth, PAIR_WAIT, kNoRoomCode, now);
    EXPECT_EQ(Next<WelcomeMessage>(fifth).peer, PEER_PRESENT);
    EXPECT_EQ(Inputs(fifth, 1, 0, 3), Ticks(3, 2));

    // A host awaiting its answer may say nothing.
    const ConnectionId sixth = Connect("10.0.0.4");
    Send(sixth, QuickMessage{kNoRoomCode});
    Send(sixth, PingMessage{PING_SERVER, 1});
    ExpectRefused(sixth, ERR_UNEXPECTED);
    lobby->Paired(sixth, PAIR_WAIT, kNoRoomCode, now);
    EXPECT_FALSE(Heard(sixth));
}

// The use-after-free of a failover: a room rebuilt on server B by its host's
// REJOIN awaits its guest, whose seat no JOIN may take (anyone with the code
// could, and the wait then gave it up under the joiner, and the room ended
// with the joiner still pointing at it). The awaited seat refuses a JOIN as a
// dropped guest's does, the wait gives it up with nobody in it, and the room
// ends whole.
TEST_F(LobbyTest, ARebuiltRoomsAwaitedSeatIsNoJoinsAndTheRoomEndsWhole) {
    std::unique_ptr<Lobby> a = NewLobby(), b = NewLobby();
    const ConnectionId first = ConnectTo(*a);
    SendTo(*a, first, HostMessage{kNoRoomCode});
    const WelcomeMessage hosted = Next<WelcomeMessage>(first);
    const RoomCode code = hosted.code;

    const ConnectionId host = ConnectTo(*b);
    SendTo(*b, host, RejoinMessage{code, 0, hosted.token, hosted.seed});
    EXPECT_EQ(Next<WelcomeMessage>(host),
              (WelcomeMessage{code, 0, hosted.seed, hosted.token, {0, 0}, PEER_ABSENT, 0}));
    const ConnectionId joiner = ConnectTo(*b, "10.0.0.2");
    SendTo(*b, joiner, JoinMessage{code});
    ExpectRefused(joiner, ERR_ROOM_FULL);

    Wait(*b, 1000);
    EXPECT_EQ(Next<PeerMessage>(host).state, PEER_GONE);
    SendTo(*b, host, LeaveMessage{});
    EXPECT_EQ(out.closed.at(host), ERR_NONE);
    EXPECT_EQ(b->RoomCount(), 0u);
    // What a joiner let in would have sent next, into a room that is gone.
    SendTo(*b, joiner, PingMessage{PING_PEER, 1});
    SendTo(*b, joiner, InputsMessage{1, 1, 0, Ticks(1, 0)});
    b->Disconnected(joiner, now);
    EXPECT_EQ(b->NextDeadline(), now - 1000 + Limits().joinMs) << "a wait left behind";

    // Both servers go on serving rooms: A still holds the first, and a new match plays on B.
    for (Lobby* server : {a.get(), b.get()}) {
        const ConnectionId newHost = ConnectTo(*server, "10.0.0.3");
        SendTo(*server, newHost, HostMessage{kNoRoomCode});
        const RoomCode newCode = Next<WelcomeMessage>(newHost).code;
        const ConnectionId guest = ConnectTo(*server, "10.0.0.3");
        SendTo(*server, guest, JoinMessage{newCode});
        EXPECT_EQ(Next<WelcomeMessage>(guest).seat, 1);
        EXPECT_EQ(Next<PeerMessage>(newHost).state, PEER_PRESENT);
        SendTo(*server, newHost, InputsMessage{0, 1, 0, Ticks(1, 2)});
        EXPECT_EQ(Inputs(guest, 0, 0, 1), Ticks(1, 2));
    }
    EXPECT_EQ(a->RoomCount(), 2u);
}

// Rebuilt by the guest, the room awaits its host; a JOIN finds the guest's seat held.
TEST_F(LobbyTest, ARoomRebuiltByItsGuestIsFullToAJoin) {
    const RoomCode code = MakeRoomCode(4242);
    const ConnectionId guest = Connect();
    Send(guest, RejoinMessage{code, 1, Token(code, 1, 9), 9});
    EXPECT_EQ(Next<WelcomeMessage>(guest).peer, PEER_ABSENT);
    Send(Connect(), JoinMessage{code});
    ExpectRefused(last, ERR_ROOM_FULL);
    // A REJOIN for the awaited seat with its token is its player's.
    const ConnectionId host = Connect();
    Send(host, RejoinMessage{code, 0, Token(code, 0, 9), 9});
    EXPECT_EQ(Next<WelcomeMessage>(host).peer, PEER_PRESENT);
    EXPECT_EQ(Next<PeerMessage>(guest).state, PEER_PRESENT);
    Wait(*lobby, 5000);
    EXPECT_FALSE(Heard(guest)) << "the wait outlived the seat's taking";
    EXPECT_FALSE(Heard(host));
}

// Behind the proxy the path chose the server: the first message must name the room the path does.
TEST_F(LobbyTest, AFirstMessageNamingAnotherRoomThanThePathIsRefused) {
    const Match match = Meet();
    const RoomCode other = MakeRoomCode(999);
    const Message elsewhere[] = {
        JoinMessage{match.welcome.code}, WatchMessage{match.welcome.code},
        RejoinMessage{match.welcome.code, 1, Token(match.welcome.code, 1, match.welcome.seed),
                      match.welcome.seed},
        HostMessage{kNoRoomCode}, QuickMessage{match.welcome.code}};
    for (const Message& message : elsewhere) {
        const ConnectionId connection = ConnectTo(*lobby, "10.0.0.2", other);
        Send(connection, message);
        ExpectRefused(connection, ERR_WRONG_ROOM);
    }
    EXPECT_FALSE(Heard(match.host)) << "the room the message named heard of it";
    EXPECT_FALSE(Heard(match.guest));
    // The path's own room is the connection's to open, and to watch.
    const ConnectionId host = ConnectTo(*lobby, "10.0.0.2", other);
    Send(host, HostMessage{other});
    EXPECT_EQ(Next<WelcomeMessage>(host).code, other);
    const ConnectionId spectator = ConnectTo(*lobby, "10.0.0.2", match.welcome.code);
    Send(spectator, WatchMessage{match.welcome.code});
    EXPECT_EQ(Next<WelcomeMessage>(spectator).seat, kSpectatorSeat);
    // A game message first names no room: unexpected, as on any path.
    const ConnectionId early = ConnectTo(*lobby, "10.0.0.2", other);
    Send(early, InputsMessage{0, 0, 0, Ticks(1, 0)});
    ExpectRefused(early, ERR_UNEXPECTED);
}

TEST_F(LobbyTest, ASenderTickPastTheLongestMatchIsOutOfTheWindow) {
    const Match match = Meet();
    Send(match.host, InputsMessage{0, kMaxMatchTicks, 0, Ticks(1, 0)});
    EXPECT_EQ(Inputs(match.guest, 0, 0, 1).size(), 1u);
    Send(match.host, InputsMessage{0, kMaxMatchTicks + 1, 1, Ticks(1, 0)});
    ExpectRefused(match.host, ERR_OUT_OF_WINDOW);
    EXPECT_EQ(Next<PeerMessage>(match.guest).state, PEER_AWAY);
    Send(match.guest, InputsMessage{1, 0xFFFFFFFFu, 0, Ticks(1, 0)});
    ExpectRefused(match.guest, ERR_OUT_OF_WINDOW);
}

// Thousands of connections due at once are let go a batch at a time, and the
// lobby says the rest are due at once, so that the transport comes back
// for them after serving the others.
TEST_F(LobbyTest, IdleConnectionsAreLetGoInBatches) {
    const Match match = Meet();
    const ConnectionId firstIdle = last + 1;
    for (int i = 0; i < 1000; ++i)
        Connect("10.0.0.8");
    now += Limits().joinMs;
    size_t refused = 0;
    int calls = 0;
    while (refused < 1000) {
        ASSERT_LE(lobby->NextDeadline(), now) << "more are due";
        ASSERT_LT(++calls, 100);
        lobby->Expire(now);
        size_t total = 0;
        for (ConnectionId idle = firstIdle; idle < firstIdle + 1000; ++idle)
            total += out.closed.count(idle);
        EXPECT_GT(total, refused) << "an Expire let none go";
        EXPECT_LE(total - refused, 64u) << "an Expire let more than a batch go";
        refused = total;
        EXPECT_EQ(lobby->Violations(), "");
    }
    EXPECT_GT(calls, 10);
    EXPECT_TRUE(lobby->NextDeadline() < 0 || lobby->NextDeadline() > now);
    for (ConnectionId idle = firstIdle; idle < firstIdle + 1000; ++idle)
        ExpectRefused(idle, ERR_IDLE);
    EXPECT_FALSE(out.closed.count(match.host));
    EXPECT_FALSE(out.closed.count(match.guest));
}

// A long match's log goes out as the client reads, within each Feed's
// budget, while both players go on: the spectator gets each seat's log
// whole, in order, with no gap and no repeat, then the live inputs.
TEST_F(LobbyTest, ALongLogIsFedAsTheClientReadsWithLiveInputsAfterIt) {
    LobbyLimits limits = Limits();
    limits.messagesPerSecond = 100000;
    limits.spectatorsPerRoom = 10;
    lobby = NewLobby(limits);
    const Match match = Meet();
    std::mt19937 random(7);
    std::vector<TickInput> sent[kSeats];
    auto play = [&](int seat, size_t count) {
        const ConnectionId player = seat == 0 ? match.host : match.guest;
        for (size_t done = 0; done < count;) {
            const size_t size = std::min<size_t>(count - done, 1 + random() % kMaxInputsPerMessage);
            std::vector<TickInput> inputs;
            for (size_t i = 0; i < size; ++i)
                inputs.push_back({static_cast<uint8_t>(random() % 5), 0});
            Send(player,
                 InputsMessage{static_cast<uint8_t>(seat), static_cast<uint32_t>(sent[seat].size() + size),
                               static_cast<uint32_t>(sent[seat].size()), inputs});
            sent[seat].insert(sent[seat].end(), inputs.begin(), inputs.end());
            done += size;
        }
    };
    // Turns of at most the window, so that neither runs ahead: 60,000 ticks each.
    for (int turn = 0; turn < 500; ++turn) {
        play(0, 120);
        play(1, 120);
    }
    out.inbox.clear();

    const ConnectionId spectator = Connect("10.0.0.9");
    out.sent[spectator] = 0;
    Send(spectator, WatchMessage{match.welcome.code});
    const size_t welcomeBytes = Encode(WelcomeMessage{}).size();
    EXPECT_EQ(Next<WelcomeMessage>(spectator).loggedTicks, (std::array<uint32_t, 2>{60000, 60000}));
    EXPECT_LE(out.sent[spectator], welcomeBytes + 32 * 1024) << "more than the first piece went at once";
    EXPECT_GT(out.sent[spectator], welcomeBytes + 16 * 1024) << "the first piece is small";
    EXPECT_TRUE(out.pending.count(spectator)) << "the lobby holds the rest, and says so";

    std::vector<TickInput> heard[kSeats];
    auto hear = [&] {
        while (Heard(spectator)) {
            const Message message = out.inbox[spectator].front();
            out.inbox[spectator].pop_front();
            if (std::holds_alternative<SpectatorsMessage>(message)) continue;
            ASSERT_TRUE(std::holds_alternative<InputsMessage>(message)) << "type " << TypeOf(message);
            const InputsMessage& m = std::get<InputsMessage>(message);
            ASSERT_LT(m.seat, kSeats);
            ASSERT_EQ(m.firstTick, heard[m.seat].size()) << "a gap or a repeat in seat " << int{m.seat};
            heard[m.seat].insert(heard[m.seat].end(), m.inputs.begin(), m.inputs.end());
        }
    };
    hear();
    int feeds = 0;
    for (bool held = true; held; ++feeds) {
        ASSERT_LT(feeds, 100000);
        // Live inputs keep coming, of both seats, some during each seat's part of the log.
        if (feeds % 3 == 0) play(feeds % 2, 1 + random() % 60);
        if (sent[0].size() > sent[1].size() + 60) play(1, sent[0].size() - sent[1].size());
        if (sent[1].size() > sent[0].size() + 60) play(0, sent[1].size() - sent[0].size());
        const size_t budget = random() % 3 == 0 ? random() % 40 : 1 + random() % 6000;
        const size_t before = out.sent[spectator];
        held = lobby->Feed(spectator, budget);
        EXPECT_LE(out.sent[spectator] - before, budget) << "past the budget";
        hear();
        EXPECT_EQ(lobby->Violations(), "");
    }
    EXPECT_GT(feeds, 20);
    play(0, 50);
    play(1, 70);
    hear();
    EXPECT_EQ(heard[0], sent[0]);
    EXPECT_EQ(heard[1], sent[1]);
    EXPECT_FALSE(lobby->Feed(spectator, 100000)) << "nothing more is held";
    EXPECT_FALSE(Heard(spectator));

    // A guest back after a drop: both logs, its own as long as it was at its
    // WELCOME (what it sends after that it holds), and the host's live after it.
    out.inbox[match.host].clear();
    lobby->Disconnected(match.guest, now);
    EXPECT_EQ(Next<PeerMessage>(match.host).state, PEER_AWAY);
    const ConnectionId guest = Connect();
    Send(guest, RejoinMessage{match.welcome.code, 1, Token(match.welcome.code, 1, match.welcome.seed),
                              match.welcome.seed});
    const WelcomeMessage back = Next<WelcomeMessage>(guest);
    EXPECT_EQ(back.loggedTicks[1], sent[1].size());
    out.inbox[match.host].clear();
    std::vector<TickInput> guestHeard[kSeats];
    auto guestHears = [&] {
        while (Heard(guest)) {
            const InputsMessage m = Next<InputsMessage>(guest);
            ASSERT_EQ(m.firstTick, guestHeard[m.seat].size()) << "a gap or a repeat in seat " << int{m.seat};
            guestHeard[m.seat].insert(guestHeard[m.seat].end(), m.inputs.begin(), m.inputs.end());
        }
    };
    const size_t guestLogged = sent[1].size();
    guestHears();
    for (bool held = true; held;) {
        // The guest sends on from its log's end, the host keeps within the window.
        std::vector<TickInput> more = Ticks(20, 1);
        Send(guest, InputsMessage{1, static_cast<uint32_t>(sent[1].size() + 20),
                                  static_cast<uint32_t>(sent[1].size()), more});
        sent[1].insert(sent[1].end(), more.begin(), more.end());
        play(0, 20);
        held = lobby->Feed(guest, 8000);
        guestHears();
    }
    guestHears();
    EXPECT_EQ(guestHeard[0], sent[0]);
    EXPECT_EQ(guestHeard[1], std::vector<TickInput>(sent[1].begin(), sent[1].begin() + guestLogged));
    play(0, 5);
    guestHears();
    EXPECT_EQ(guestHeard[0], sent[0]);

    // A connection that goes takes its place in the log along.
    const ConnectionId dropped = Connect("10.0.0.9");
    Send(dropped, WatchMessage{match.welcome.code});
    EXPECT_TRUE(out.pending.count(dropped));
    lobby->Disconnected(dropped, now);
    out.closed[dropped] = ERR_NONE;  // anything sent to it now fails the test
    EXPECT_FALSE(lobby->Feed(dropped, 100000));
    play(0, 5);
    const ConnectionId refused = Connect("10.0.0.9");
    Send(refused, WatchMessage{match.welcome.code});
    lobby->Refuse(refused, ERR_TOO_LARGE, now);
    EXPECT_FALSE(lobby->Feed(refused, 100000));
    EXPECT_EQ(lobby->Violations(), "");
}

// An address's WATCHes pass at two a second, ten at once.
TEST_F(LobbyTest, WatchesFromAnAddressPassAtTheirRate) {
    LobbyLimits limits = Limits();
    limits.spectatorsPerRoom = 100;
    limits.guessesPerMinute = 100;
    lobby = NewLobby(limits);
    const Match match = Meet();
    auto watch = [&](std::string_view address, const RoomCode& code = kNoRoomCode) {
        const ConnectionId spectator = Connect(address);
        Send(spectator, WatchMessage{code == kNoRoomCode ? match.welcome.code : code});
        return spectator;
    };
    // An unknown code counts as much as a known one.
    ExpectRefused(watch("10.0.0.7", MakeRoomCode(31337)), ERR_UNKNOWN_ROOM);
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(Next<WelcomeMessage>(watch("10.0.0.7")).seat, kSpectatorSeat);
    ExpectRefused(watch("10.0.0.7"), ERR_TOO_MANY_WATCHES);
    EXPECT_EQ(Next<WelcomeMessage>(watch("10.0.0.8")).seat, kSpectatorSeat) << "another address";
    Wait(*lobby, 499);
    ExpectRefused(watch("10.0.0.7"), ERR_TOO_MANY_WATCHES);
    Wait(*lobby, 1);
    Next<WelcomeMessage>(watch("10.0.0.7"));
    ExpectRefused(watch("10.0.0.7"), ERR_TOO_MANY_WATCHES);
    // The address's rooms ending forget nothing of its watches.
    const ConnectionId host = Connect("10.0.0.7");
    Send(host, HostMessage{kNoRoomCode});
    Next<WelcomeMessage>(host);
    Send(host, LeaveMessage{});
    ExpectRefused(watch("10.0.0.7"), ERR_TOO_MANY_WATCHES);
    Wait(*lobby, 5000);
    for (int i = 0; i < 10; ++i)
        Next<WelcomeMessage>(watch("10.0.0.7"));
    ExpectRefused(watch("10.0.0.7"), ERR_TOO_MANY_WATCHES);
    // Nothing is left to expire but the memory of the room that ended.
    for (int i = 0; i < 3; ++i)
        Wait(*lobby, 60000);
    EXPECT_GT(lobby->NextDeadline(), now + 3000 * 1000);
}

}  // namespace
