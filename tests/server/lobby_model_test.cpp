// Two servers' lobbies sharing a key, driven by random traffic of players
// who keep what the protocol has them keep: hosts, joins, rejoins with right
// and wrong tokens to either server (a failover's rebuilt rooms among them),
// spectators, leaves, inputs in and out of the window, drops, the transport's
// refusals, the log fed as clients read, and the clock. After every step:
//
// - the lobbies' own records hold together (Lobby::Violations);
// - nothing reaches a connection the lobby closed, every message is one the
//   protocol reads, and an ERROR comes last;
// - each connection is where its WELCOME put it, until the lobby closes it;
//   no seat of a room has two connections; no connection is in both lobbies;
// - a PEER says what the other seat is: present with a connection in it,
//   away or gone without;
// - each seat's inputs reach a connection in order, with no gap and no repeat;
// - a Feed sends nothing past its budget;
// - a room that ended on a server stays ended there: a REJOIN with a right
//   token for that code and seed, within the hour, is refused and rebuilds nothing.
//
// Seeded and repeatable: ROLVO_MODEL_SEED (1) is the first run's seed,
// ROLVO_MODEL_STEPS (the steps of all runs, 60,000 by default) or
// ROLVO_MODEL_SECONDS (runs one after another until then) how long it goes.
// A failure names the run's seed and step, and the steps before it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "protocol/room_code.h"
#include "protocol/wire.h"
#include "server/lobby.h"

namespace {

constexpr int kLobbies = 2;
constexpr size_t kRunSteps = 20000;        // a run's steps, from two new lobbies
constexpr size_t kConnectionsALobby = 24;  // open at once, from the model's side
constexpr int64_t kRejoinMs = 1000;
constexpr int64_t kHourMs = 3600 * 1000;
const char* const kAddresses[] = {"192.0.2.1", "192.0.2.2", "192.0.2.3", "198.51.100.4"};

// Tokens as any server sharing a key would compute them.
uint64_t Token(const RoomCode& code, int seat, uint32_t seed) {
    uint64_t token = seed * 0x9E3779B97F4A7C15u + static_cast<uint64_t>(seat) * 0xD6E8FEB86659FD93u;
    for (char letter : code)
        token = token * 31 + static_cast<uint8_t>(letter);
    return token;
}

std::string Text(const RoomCode& code) {
    return std::string(CodeText(code));
}

uint64_t EnvNumber(const char* name, uint64_t otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : otherwise;
}

class World;

class Box : public Outbox {
public:
    Box(World& world, int lobby) : world_(world), lobby_(lobby) {}
    void Send(ConnectionId to, std::span<const uint8_t> message) override;
    void Close(ConnectionId connection, ErrorReason reason) override;
    void Pending(ConnectionId connection) override;

private:
    World& world_;
    int lobby_;
};

class Asked : public Matchmaker {
public:
    void Pair(ConnectionId connection, const RoomCode&) override { asked.push_back(connection); }
    void Withdraw(const RoomCode&) override {}
    std::deque<ConnectionId> asked;
};

// One connection as its client sees it.
struct Conn {
    int lobby = 0;
    std::string address;
    bool spoke = false;    // its first message went
    bool quick = false;    // that was a QUICK
    bool closed = false;   // the lobby closed it; the transport has yet to say it ended
    bool errored = false;  // an ERROR came
    uint8_t error = 0;
    bool welcomed = false;
    Lobby::Place place{};                // from the WELCOME
    size_t next = 0;                     // a player's next tick to send
    std::array<size_t, kSeats> heard{};  // each seat's ticks that reached it
    int peer = -1;                       // the last PEER state of this step
    bool pending = false;                // the lobby said it holds more
};

class World {
public:
    explicit World(uint64_t seed) : random_(seed) {
        for (int i = 0; i < kLobbies; ++i) {
            boxes_[i] = std::make_unique<Box>(*this, i);
            lobbies_[i] = std::make_unique<Lobby>(
                *boxes_[i], LobbySettings{.rejoinMs = kRejoinMs,
                                          .random = [this] { return random_(); },
                                          .token = Token,
                                          .log = [this, i](std::string_view line) { Logged(i, line); },
                                          .limits = {.messagesPerSecond = 50,
                                                     .roomsPerAddress = 6,
                                                     .spectatorsPerRoom = 3,
                                                     .guessesPerMinute = 12,
                                                     .watchesPerSecond = 2,
                                                     .joinMs = 5000},
                                          // Logs longer than this are fed as the client reads: most here.
                                          .firstLogBytes = OneIn(3) ? Below(12) : 12 + Below(400)});
            lobbies_[i]->SetMatchmaker(&matchmakers_[i]);
        }
        for (uint32_t i = 0; i < 6; ++i)
            pool_.push_back(MakeRoomCode(i * 7919 + static_cast<uint32_t>(seed % 1000)));
    }

    // One random step, then every check; what went wrong, or empty.
    std::string Step() {
        trace_.emplace_back();
        if (trace_.size() > 40) trace_.pop_front();
        Act();
        Check();
        return failure_;
    }
    // How often the model saw what it means to reach, over all runs.
    struct Counts {
        size_t welcomes = 0, rebuilt = 0, ended = 0, endedRejoins = 0, inputs = 0, fed = 0, peers = 0,
               errors = 0;
        std::string Text() const {
            return std::to_string(welcomes) + " welcomes, " + std::to_string(rebuilt) + " rooms rebuilt, " +
                   std::to_string(ended) + " ended, " + std::to_string(endedRejoins) +
                   " REJOINs of ended rooms, " + std::to_string(inputs) + " INPUTS heard, " +
                   std::to_string(fed) + " fed of a held log, " + std::to_string(peers) + " PEERs, " +
                   std::to_string(errors) + " ERRORs";
        }
    };
    static Counts counts;

    std::string Trace() const {
        std::string text;
        for (const std::string& step : trace_)
            text += "  " + step + "\n";
        return text;
    }

    // What the lobbies do, as their Outboxes and logs tell.
    void Sent(int lobby, ConnectionId to, std::span<const uint8_t> bytes) {
        const auto found = conns_.find(to);
        if (found == conns_.end())
            return Fail("a message to connection " + std::to_string(to) + ", which is gone");
        Conn& conn = found->second;
        if (conn.lobby != lobby)
            return Fail("lobby " + std::to_string(lobby) + " sent to another's connection");
        if (conn.closed) return Fail("a message to connection " + std::to_string(to) + " after its close");
        if (conn.errored) return Fail("a message after an ERROR to connection " + std::to_string(to));
        if (feeding_ == to) fedBytes_ += bytes.size();
        Message message;
        if (Decode(bytes, &message) != ERR_NONE) return Fail("a message the protocol cannot read");
        const bool early = !conn.welcomed && !std::holds_alternative<WelcomeMessage>(message) &&
                           !std::holds_alternative<ErrorMessage>(message) &&
                           !std::holds_alternative<MatchedMessage>(message) &&
                           !std::holds_alternative<PongMessage>(message);
        if (early) return Fail("type " + std::to_string(TypeOf(message)) + " before a WELCOME");
        std::visit(
            [&](const auto& m) {
                using Record = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<Record, WelcomeMessage>) {
                    if (conn.welcomed) return Fail("a second WELCOME");
                    ++counts.welcomes;
                    conn.welcomed = true;
                    conn.place = {m.code, m.seed, m.seat};
                    conn.next = m.seat < kSeats ? m.loggedTicks[m.seat] : 0;
                    conn.heard = {};
                    if (m.seat < kSeats &&
                        std::find(known_.begin(), known_.end(), std::pair(m.code, m.seed)) == known_.end()) {
                        known_.emplace_back(m.code, m.seed);
                        if (known_.size() > 24) known_.pop_front();
                    }
                } else if constexpr (std::is_same_v<Record, InputsMessage>) {
                    if (m.seat >= kSeats) return Fail("INPUTS of seat " + std::to_string(m.seat));
                    if (m.firstTick != conn.heard[m.seat])
                        return Fail("seat " + std::to_string(m.seat) + "'s inputs from tick " +
                                    std::to_string(m.firstTick) + " reach connection " + std::to_string(to) +
                                    ", which has " + std::to_string(conn.heard[m.seat]));
                    conn.heard[m.seat] += m.inputs.size();
                    ++counts.inputs;
                } else if constexpr (std::is_same_v<Record, ErrorMessage>) {
                    conn.errored = true;
                    conn.error = m.reason;
                    ++counts.errors;
                } else if constexpr (std::is_same_v<Record, PeerMessage>) {
                    if (conn.place.seat >= kSeats) return Fail("a PEER to a spectator");
                    conn.peer = m.state;
                    ++counts.peers;
                }
            },
            message);
    }
    void Closed(int lobby, ConnectionId connection, ErrorReason reason) {
        const auto found = conns_.find(connection);
        if (found == conns_.end() || found->second.lobby != lobby)
            return Fail("a close of connection " + std::to_string(connection) + ", which is gone");
        Conn& conn = found->second;
        if (conn.closed) return Fail("connection " + std::to_string(connection) + " closed twice");
        if (reason != ERR_NONE && (!conn.errored || conn.error != reason))
            return Fail("a close for reason " + std::to_string(reason) + " without its ERROR");
        conn.closed = true;
    }
    void Pending(int lobby, ConnectionId connection) {
        const auto found = conns_.find(connection);
        if (found == conns_.end() || found->second.lobby != lobby || found->second.closed)
            return Fail("more held for connection " + std::to_string(connection) + ", which is closed");
        found->second.pending = true;
    }

private:
    void Fail(const std::string& what) {
        if (failure_.empty()) failure_ = what;
    }
    void Note(const std::string& what) { trace_.back() += trace_.back().empty() ? what : "; " + what; }

    // A room event, as a server logs it: which rooms live there, and which ended.
    void Logged(int lobby, std::string_view line) {
        if (!line.starts_with("room ") || line.size() < 13)
            return Fail("a log line of no room: " + std::string(line));
        const std::string code(line.substr(5, 6));
        const std::string_view event = line.substr(13);
        auto seedOf = [&event]() -> uint32_t {
            const size_t at = event.find("(seed ");
            return at == std::string_view::npos
                       ? 0
                       : static_cast<uint32_t>(std::stoul(std::string(event.substr(at + 6))));
        };
        if (event.starts_with("created")) {
            current_[lobby][code] = seedOf();
        } else if (event.starts_with("rebuilt")) {
            const uint32_t seed = seedOf();
            const auto ended = ended_[lobby].find({code, seed});
            if (ended != ended_[lobby].end() && ended->second + kHourMs > now_)
                Fail("room " + code + " (seed " + std::to_string(seed) + ") rebuilt where it ended " +
                     std::to_string(now_ - ended->second) + " ms ago");
            current_[lobby][code] = seed;
            ++counts.rebuilt;
        } else if (event == "ended") {
            ++counts.ended;
            const auto live = current_[lobby].find(code);
            if (live == current_[lobby].end()) return Fail("room " + code + " ended, but it was not open");
            ended_[lobby][{code, live->second}] = now_;
            current_[lobby].erase(live);
        }
    }

    size_t Below(size_t bound) { return static_cast<size_t>(random_() % bound); }
    bool OneIn(size_t odds) { return Below(odds) == 0; }
    Lobby& LobbyOf(const Conn& conn) { return *lobbies_[conn.lobby]; }

    // Connections of the model's, picked by what they are.
    template <typename Wanted>
    std::optional<ConnectionId> Pick(Wanted wanted) {
        std::vector<ConnectionId> found;
        for (const auto& [id, conn] : conns_)
            if (wanted(conn)) found.push_back(id);
        if (found.empty()) return std::nullopt;
        return found[Below(found.size())];
    }
    ConnectionId Connect(int lobby, RoomCode path = kNoRoomCode) {
        const ConnectionId id = nextId_++;
        Conn& conn = conns_[id];
        conn.lobby = lobby;
        conn.address = kAddresses[Below(std::size(kAddresses))];
        Note("connection " + std::to_string(id) + " to lobby " + std::to_string(lobby) + " from " +
             conn.address + (path == kNoRoomCode ? "" : " at /play/" + Text(path)));
        lobbies_[lobby]->Connected(id, conn.address, path, now_);
        return id;
    }
    // A connection yet to say anything, on the lobby, new if need be; or another lobby's now and then.
    ConnectionId Fresh(int lobby) {
        const auto fresh = Pick([lobby](const Conn& c) { return c.lobby == lobby && !c.spoke && !c.closed; });
        return fresh && !OneIn(4) ? *fresh : Connect(lobby, OneIn(10) ? CodeToName() : kNoRoomCode);
    }
    RoomCode CodeToName() {
        if (!known_.empty() && !OneIn(3)) return known_[Below(known_.size())].first;
        return pool_[Below(pool_.size())];
    }
    // A room open on the lobby, as far as its log tells.
    RoomCode LiveCode(int lobby) {
        if (current_[lobby].empty()) return CodeToName();
        auto room = current_[lobby].begin();
        std::advance(room, Below(current_[lobby].size()));
        RoomCode code;
        std::copy(room->first.begin(), room->first.end(), code.begin());
        return code;
    }
    void Say(ConnectionId id, const Message& message) {
        Conn& conn = conns_.at(id);
        Note("connection " + std::to_string(id) + " sends type " + std::to_string(TypeOf(message)));
        conn.spoke = true;
        LobbyOf(conn).Receive(id, Encode(message), now_);
    }
    void Gone(ConnectionId id) {
        Conn& conn = conns_.at(id);
        Note("connection " + std::to_string(id) + " ends");
        LobbyOf(conn).Disconnected(id, now_);
        conns_.erase(id);
    }
    size_t Open(int lobby) const {
        size_t count = 0;
        for (const auto& [id, conn] : conns_)
            count += conn.lobby == lobby;
        return count;
    }

    void Act() {
        const int lobby = static_cast<int>(Below(kLobbies));
        auto player = [](const Conn& c) { return c.welcomed && !c.closed && c.place.seat < kSeats; };
        auto welcomed = [](const Conn& c) { return c.welcomed && !c.closed; };
        switch (Below(26)) {
            case 0:
            case 1:
                if (Open(lobby) < kConnectionsALobby) Connect(lobby, OneIn(5) ? CodeToName() : kNoRoomCode);
                break;
            // Each draw in a statement of its own, so that a seed plays the same with any compiler.
            case 2: {
                const HostMessage host{OneIn(2) ? kNoRoomCode : pool_[Below(pool_.size())]};
                Say(Fresh(lobby), host);
                break;
            }
            case 3: {
                const QuickMessage quick{OneIn(2) ? kNoRoomCode : pool_[Below(pool_.size())]};
                const ConnectionId id = Fresh(lobby);
                conns_.at(id).quick = true;
                Say(id, quick);
                break;
            }
            case 4: {
                const JoinMessage join{OneIn(3) ? CodeToName() : LiveCode(lobby)};
                Say(Fresh(lobby), join);
                break;
            }
            case 5:
            case 6: {
                // A player back, maybe on the other server, maybe with a wrong token or seed.
                if (known_.empty()) break;
                auto [code, seed] = known_[Below(known_.size())];
                const uint8_t seat = static_cast<uint8_t>(Below(kSeats));
                if (OneIn(10)) seed += 1;
                const uint64_t token = OneIn(6) ? random_() : Token(code, seat, seed);
                Say(Fresh(lobby), RejoinMessage{code, seat, token, seed});
                break;
            }
            case 7:
                RejoinEnded(lobby);
                break;
            case 8: {
                const WatchMessage watch{OneIn(2) ? CodeToName() : LiveCode(lobby)};
                Say(Fresh(lobby), watch);
                break;
            }
            case 9:
                if (const auto id = Pick(welcomed); id && OneIn(3)) Say(*id, LeaveMessage{});
                break;
            case 10:
            case 11:
            case 12:
            case 20:
            case 21:
            case 22:
            case 23:
                if (const auto id = Pick(player)) Inputs(*id);
                break;
            case 13:
                if (const auto id = Pick([](const Conn& c) { return !c.closed; })) Other(*id);
                break;
            case 14:
                if (const auto id = Pick([](const Conn&) { return true; })) {
                    if (OneIn(2)) {
                        Gone(*id);
                    } else {
                        Note("the transport refuses connection " + std::to_string(*id));
                        LobbyOf(conns_.at(*id)).Refuse(*id, OneIn(2) ? ERR_TOO_LARGE : ERR_MALFORMED, now_);
                    }
                }
                break;
            case 15:
            case 24:
            case 25:
                if (const auto id = Pick([](const Conn& c) { return c.pending && !c.closed; });
                    id || OneIn(4))
                    Feed(id ? *id : (Pick([](const Conn&) { return true; }).value_or(nextId_)));
                break;
            case 16:
                Time();
                break;
            case 17:
                Answer(lobby);
                break;
            default:
                // The transport ends the connections the lobby closed.
                for (const auto& [id, conn] : std::map<ConnectionId, Conn>(conns_))
                    if (conn.closed && OneIn(2)) Gone(id);
                break;
        }
    }

    void Inputs(ConnectionId id) {
        Conn& conn = conns_.at(id);
        // Mostly within the window as far as the player knows the other seat's log; a rebuilt room's takes
        // more.
        const int64_t window = static_cast<int64_t>(conn.heard[1 - conn.place.seat] + kMaxTicksAhead) -
                               static_cast<int64_t>(conn.next);
        if (window <= 0 && !OneIn(5)) return;  // a client waits for the other seat
        const size_t count = OneIn(4) || window <= 0 ? 1 + Below(kMaxInputsPerMessage)
                                                     : 1 + Below(std::min<size_t>(window, 100));
        size_t first = conn.next;
        if (OneIn(60)) first = OneIn(2) ? 0 : first + 1 + Below(300);
        uint32_t senderTick = static_cast<uint32_t>(first + count + (OneIn(4) ? Below(2000) : 0));
        if (OneIn(80))
            senderTick = OneIn(2) ? 0xFFFFFFFFu : kMaxMatchTicks + 1 + static_cast<uint32_t>(Below(1000));
        const uint8_t seat =
            OneIn(100) ? static_cast<uint8_t>(1 - conn.place.seat) : static_cast<uint8_t>(conn.place.seat);
        std::vector<TickInput> inputs(count);
        for (TickInput& input : inputs)
            input = {static_cast<uint8_t>(Below(5)), static_cast<uint8_t>(OneIn(50) ? 1 + Below(2) : 0)};
        Say(id, InputsMessage{seat, senderTick, static_cast<uint32_t>(first), inputs});
        const auto still = conns_.find(id);
        if (still != conns_.end() && !still->second.closed) still->second.next = first + count;
    }

    void Other(ConnectionId id) {
        switch (Below(6)) {
            case 0:
                return Say(id, HashMessage{static_cast<uint8_t>(Below(kSeats)),
                                           static_cast<uint32_t>(Below(500)), 7});
            case 1:
                return Say(id, SnapshotMessage{static_cast<uint32_t>(Below(500)), {1, 2, 3}});
            case 2:
                return Say(id, PingMessage{static_cast<uint8_t>(Below(2)), 5});
            case 3:
                return Say(id, PongMessage{static_cast<uint8_t>(Below(2)), 5});
            case 4: {
                std::vector<uint8_t> bytes(Below(12));
                for (uint8_t& byte : bytes)
                    byte = static_cast<uint8_t>(random_());
                Conn& conn = conns_.at(id);
                Note("connection " + std::to_string(id) + " sends bytes");
                conn.spoke = true;
                return LobbyOf(conn).Receive(id, bytes, now_);
            }
            default:
                return Say(id, WatchMessage{CodeToName()});
        }
    }

    // A REJOIN with a right token, to the server where that room ended within the hour.
    void RejoinEnded(int lobby) {
        std::vector<std::pair<std::string, uint32_t>> candidates;
        for (const auto& [room, when] : ended_[lobby]) {
            const auto live = current_[lobby].find(room.first);
            if (when + kHourMs > now_ && (live == current_[lobby].end() || live->second != room.second))
                candidates.push_back(room);
        }
        if (candidates.empty()) return;
        const auto [text, seed] = candidates[Below(candidates.size())];
        RoomCode code;
        std::copy(text.begin(), text.end(), code.begin());
        const uint8_t seat = static_cast<uint8_t>(Below(kSeats));
        const size_t rooms = lobbies_[lobby]->RoomCount();
        const ConnectionId id = Connect(lobby, OneIn(2) ? code : kNoRoomCode);
        Say(id, RejoinMessage{code, seat, Token(code, seat, seed), seed});
        ++counts.endedRejoins;
        const Conn& conn = conns_.at(id);
        if (conn.welcomed || !conn.closed || !conn.errored)
            Fail("a REJOIN to room " + text + " (seed " + std::to_string(seed) +
                 "), which ended here, was not refused");
        if (lobbies_[lobby]->RoomCount() != rooms) Fail("a REJOIN to a room that ended here opened one");
    }

    void Feed(ConnectionId id) {
        const size_t budget = OneIn(5) ? Below(30) : Below(4000);
        const auto found = conns_.find(id);
        Lobby& lobby = found == conns_.end() ? *lobbies_[Below(kLobbies)] : LobbyOf(found->second);
        Note("feed connection " + std::to_string(id) + " " + std::to_string(budget) + " bytes");
        feeding_ = id;
        fedBytes_ = 0;
        const bool held = lobby.Feed(id, budget);
        feeding_ = 0;
        counts.fed += found != conns_.end() && found->second.pending && fedBytes_ > 0;
        if (fedBytes_ > budget)
            Fail("a Feed of " + std::to_string(budget) + " bytes sent " + std::to_string(fedBytes_));
        const auto still = conns_.find(id);
        if (still != conns_.end()) {
            if (held && still->second.closed) Fail("a closed connection is still fed");
            still->second.pending = held;
        } else if (held) {
            Fail("a connection the lobby does not have is still fed");
        }
    }

    void Time() {
        const size_t kind = Below(20);
        const int64_t step = kind == 0  ? kHourMs + static_cast<int64_t>(Below(60000))
                             : kind < 3 ? 20000
                                        : static_cast<int64_t>(Below(1500));
        now_ += step;
        Note("the clock moves on " + std::to_string(step) + " ms");
        for (auto& lobby : lobbies_) {
            for (size_t calls = 1 + Below(3); calls > 0; --calls)
                lobby->Expire(now_);
            const int64_t next = lobby->NextDeadline();
            if (next >= 0 && next < now_ - 24 * kHourMs) Fail("a deadline a day late");
        }
    }

    void Answer(int lobby) {
        auto& asked = matchmakers_[lobby].asked;
        if (asked.empty()) return;
        const ConnectionId id = asked.front();
        asked.pop_front();
        const PairAnswer answer = static_cast<PairAnswer>(Below(3));
        Note("the matchmaker answers " + std::to_string(id) + " with " + std::to_string(answer));
        lobbies_[lobby]->Paired(id, answer, CodeToName(), now_);
    }

    void Check() {
        for (int i = 0; i < kLobbies; ++i)
            if (const std::string wrong = lobbies_[i]->Violations(); !wrong.empty())
                Fail("lobby " + std::to_string(i) + ": " + wrong);
        std::map<std::tuple<int, std::string, int>, ConnectionId> seated;
        for (auto& [id, conn] : conns_) {
            const std::optional<Lobby::Place> place = LobbyOf(conn).PlaceOf(id);
            const std::string who = "connection " + std::to_string(id);
            if (lobbies_[1 - conn.lobby]->PlaceOf(id)) Fail(who + " is in a room of both lobbies");
            if (conn.closed && place) {
                Fail(who + " is closed, yet in room " + Text(place->code));
            } else if (!conn.closed && conn.welcomed && place != conn.place) {
                Fail(who + " is no longer where its WELCOME put it, and not closed");
            } else if (!conn.closed && !conn.welcomed && place && !(conn.quick && place->seat == 0)) {
                Fail(who + " is in a room it was not welcomed to");
            }
            if (place && place->seat < kSeats) {
                const auto [at, fresh] =
                    seated.emplace(std::tuple(conn.lobby, Text(place->code), place->seat), id);
                if (!fresh)
                    Fail("seat " + std::to_string(place->seat) + " of room " + Text(place->code) +
                         " has connections " + std::to_string(at->second) + " and " + std::to_string(id));
            }
        }
        for (auto& [id, conn] : conns_) {
            if (conn.peer < 0) continue;
            if (!conn.closed) {
                const bool held = seated.contains({conn.lobby, Text(conn.place.code), 1 - conn.place.seat});
                if (conn.peer == PEER_PRESENT && !held)
                    Fail("connection " + std::to_string(id) + " heard its peer came, to an empty seat");
                if ((conn.peer == PEER_AWAY || conn.peer == PEER_GONE) && held)
                    Fail("connection " + std::to_string(id) +
                         " heard its peer left, while a connection holds the seat");
            }
            conn.peer = -1;
        }
    }

    std::mt19937_64 random_;
    std::unique_ptr<Box> boxes_[kLobbies];
    Asked matchmakers_[kLobbies];
    std::unique_ptr<Lobby> lobbies_[kLobbies];
    int64_t now_ = 1000000;
    std::map<ConnectionId, Conn> conns_;  // until the transport says they ended
    ConnectionId nextId_ = 1;
    std::vector<RoomCode> pool_;                         // codes hosts ask for
    std::deque<std::pair<RoomCode, uint32_t>> known_;    // rooms players were welcomed to, on either server
    std::map<std::string, uint32_t> current_[kLobbies];  // each lobby's open rooms' seeds
    std::map<std::pair<std::string, uint32_t>, int64_t> ended_[kLobbies];  // when each room ended there
    ConnectionId feeding_ = 0;
    size_t fedBytes_ = 0;
    std::deque<std::string> trace_;
    std::string failure_;
};

World::Counts World::counts;

void Box::Send(ConnectionId to, std::span<const uint8_t> message) {
    world_.Sent(lobby_, to, message);
}
void Box::Close(ConnectionId connection, ErrorReason reason) {
    world_.Closed(lobby_, connection, reason);
}
void Box::Pending(ConnectionId connection) {
    world_.Pending(lobby_, connection);
}

TEST(LobbyModelTest, TwoServersHoldTogetherUnderRandomPlayers) {
    const uint64_t firstSeed = EnvNumber("ROLVO_MODEL_SEED", 1);
    const uint64_t seconds = EnvNumber("ROLVO_MODEL_SECONDS", 0);
    const uint64_t steps = seconds ? UINT64_MAX : EnvNumber("ROLVO_MODEL_STEPS", 60000);
    const auto start = std::chrono::steady_clock::now();
    auto timeLeft = [&] {
        return !seconds || std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds);
    };
    uint64_t done = 0, runs = 0;
    for (uint64_t seed = firstSeed; done < steps && timeLeft(); ++seed, ++runs) {
        World world(seed);
        for (size_t step = 0; step < kRunSteps && done < steps; ++step, ++done) {
            const std::string wrong = world.Step();
            if (!wrong.empty()) {
                FAIL() << "run of seed " << seed << ", step " << step << ": " << wrong
                       << "\nthe steps before (ROLVO_MODEL_SEED=" << seed << " ROLVO_MODEL_STEPS=" << step + 1
                       << " repeats it):\n"
                       << world.Trace();
            }
        }
    }
    std::printf("lobby model: %llu steps in %llu runs from seed %llu, clean (%s)\n",
                static_cast<unsigned long long>(done), static_cast<unsigned long long>(runs),
                static_cast<unsigned long long>(firstSeed), World::counts.Text().c_str());
}

}  // namespace
