#include "online/match.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/websocket.h"
#include "protocol/endpoint.h"
#include "protocol/overloaded.h"
#include "protocol/room_code.h"
#include "protocol/wire.h"

void (*g_pfnOnlineStateFault)(int seat, RollbackSession& session);

namespace {

// A connection that drops is made again at once, for a server that died has
// others behind the proxy to take its rooms over: a tenth of a second later,
// then half a second, then twice as long each time, up to eight seconds. One
// that cannot be made fails by itself: the layer gives up on it.
constexpr int kFirstRetryMs = 100;
constexpr int kSecondRetryMs = 500;
constexpr int kLongestRetryMs = 8000;
constexpr int kPingEveryMs = 1000;
// Time sync: a side this many ticks ahead skips one tick in kSkipEvery at
// most, about six per cent slower, which nobody sees.
constexpr int kAheadToSkip = 2;
constexpr int kSkipEvery = 16;
// The other side's tick is guessed on from its last inputs for this long at most.
constexpr int kLongestGuessMs = 500;
// Hashes waiting for their other half are forgotten this far back.
constexpr int kHashMemoryTicks = 8 * OnlineMatch::kHashTicks;
// A spectator that runs more ticks than this in a turn is catching up: their
// sounds are long past.
constexpr int kCatchUpTicks = 8;

std::string CodeString(const RoomCode& code) { return std::string(CodeText(code)); }

}  // namespace

OnlineMatch::OnlineMatch(OnlineSettings settings)
    : settings_(std::move(settings)),
      request_(settings_.join, settings_.quick, settings_.drawCode),
      retryMs_(kFirstRetryMs),
      lines_(settings_.gameLog, settings_.say) {
    std::snprintf(status_.server, sizeof status_.server, "%s:%d", settings_.server.host.c_str(),
                  settings_.server.port);
    status_.spectator = settings_.watch;
    ShowRequest();
    Connect();
    UpdateStatus();
}

OnlineMatch::~OnlineMatch() { Leave(); }

void OnlineMatch::Turn(unsigned elapsedMs, int command) {
    now_ += elapsedMs;
    cues_.StartFrame();
    const int due = clock_.Advance(elapsedMs);
    if (socket_) {
        const WebSocketState state = WebSocketPoll(socket_);
        if (state == WEBSOCKET_OPEN && !helloSent_) {
            helloSent_ = true;
            if (settings_.watch)
                Send(WatchMessage{request_.code()});
            else if (welcomed_)
                Send(RejoinMessage{code_, static_cast<uint8_t>(seat_), token_, seed_});
            else
                Send(request_.Hello());
        }
        ReceiveAll();
        if (socket_ && state == WEBSOCKET_CLOSED) Dropped();
    }
    if (!socket_ && !left_ && !computer_ && end_ == END_NONE && now_ >= retryAt_) Connect();
    if (settings_.watch)
        RunWatchedTicks();
    else
        RunTicks(elapsedMs, due, command);
    SendInputs();
    SendHashes();
    SendRepair();
    TakeRepair();
    Ping();
    // What this turn had to say goes now, not a frame later.
    if (socket_) WebSocketPoll(socket_);
    if (g_pfnOnlineStateFault && session_) g_pfnOnlineStateFault(seat_, *session_);
    UpdateStatus();
}

void OnlineMatch::RequestPause() { pendingFlags_ ^= PAUSE_TOGGLE; }

void OnlineMatch::RequestNewGame() { pendingFlags_ |= NEW_GAME; }

bool OnlineMatch::SeatComputer() {
    if (!session_ || computer_ || settings_.watch || (end_ == END_NONE && link_ != LINK_LOST)) return false;
    if (link_ == LINK_UP) Send(LeaveMessage{});
    Disconnect();
    computer_.emplace(1 - seat_, settings_.computerLevel);
    Say("Player %d: computer, level %d", 2 - seat_, settings_.computerLevel);
    UpdateStatus();
    return true;
}

void OnlineMatch::Leave() {
    if (left_) return;
    left_ = true;
    if (session_ && session_->ConfirmedTicks() > 0) SayConfirmed(session_->ConfirmedTicks() - 1);
    if (link_ == LINK_UP && !computer_) Send(LeaveMessage{});
    Disconnect();
}

void OnlineMatch::Present(Game& frame) {
    SaveSnapshot(session_->game(), frame_);
    LoadSnapshot(frame, frame_);
    cues_.Present(frame);
}

Replay OnlineMatch::ConfirmedReplay() const {
    Replay replay;
    replay.seed = seed_;
    const std::vector<TickInput>& seat0 = seat_ == 1 ? remoteLog_ : ownLog_;
    const std::vector<TickInput>& seat1 = seat_ == 1 ? ownLog_ : remoteLog_;
    const size_t ticks = ConfirmedTicks();
    replay.log.Add(0, 0, std::span(seat0).first(std::min(ticks, seat0.size())));
    replay.log.Add(1, 0, std::span(seat1).first(std::min(ticks, seat1.size())));
    return replay;
}

void OnlineMatch::Line(const char* text) { lines_.GameLine(text); }

void OnlineMatch::TickRan(int tick, const Game& game) { cues_.Seen(tick, game); }

void OnlineMatch::TickConfirmed(const TickRun& confirmed) {
    const int tick = confirmed.tick;
    const uint64_t hash = session_->ConfirmedHash(tick);
    lines_.Confirmed(confirmed, hash);
    if ((tick + 1) % kHashTicks != 0 || computer_ || settings_.watch) return;
    ourHashes_.push_back({tick, hash});
    hashesToSend_.push_back(ourHashes_.back());
    CompareHashes(tick);
}

void OnlineMatch::Say(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    lines_.Tell(line);
}

void OnlineMatch::Connect() {
    // Behind a proxy that routes by room, the code in the path finds the room's server.
    const std::string path = kPlayPath + CodeString(welcomed_ ? code_ : request_.code());
    socket_ = WebSocketConnect(settings_.server.host.c_str(), settings_.server.port, path.c_str(), kSubprotocol,
                               kMaxMessageBytes);
    helloSent_ = false;
    if (!socket_) Dropped();
}

void OnlineMatch::Disconnect() {
    WebSocketClose(socket_);
    socket_ = nullptr;
}

void OnlineMatch::Dropped() {
    Disconnect();
    if (end_ != END_NONE || computer_ || left_) return;
    retryAt_ = now_ + retryMs_;
    retryMs_ = std::clamp(retryMs_ * 2, kSecondRetryMs, kLongestRetryMs);
    if (settings_.watch && link_ == LINK_UP) {
        // The server lets its spectators go when the room ends: asked again
        // at once, it says whether the room is still there.
        link_ = LINK_CONNECTING;
        retryAt_ = now_;
    } else if (welcomed_ && request_.ask() == ASK_QUICK && peer_ == PEER_ABSENT) {
        // Nobody came: the room ended with the connection, and there is no game to come back to.
        ForgetRoom();
        request_.AskAgain();
        ShowRequest();
        link_ = LINK_CONNECTING;
    } else if (welcomed_ && link_ != LINK_LOST) {
        link_ = LINK_LOST;
        Say("Lost the server at %s; trying again", status_.server);
    } else if (!welcomed_ && link_ != LINK_UNREACHABLE) {
        link_ = LINK_UNREACHABLE;
        Say("Cannot reach the server at %s; trying again", status_.server);
    }
}

// The request changed with the server's answer: a new connection asks at once.
void OnlineMatch::AskAnew() {
    Disconnect();
    ShowRequest();
    retryAt_ = now_;
}

void OnlineMatch::ForgetRoom() {
    welcomed_ = false;
    session_.reset();
    ownLog_.clear();
    remoteLog_.clear();
    sentEnd_ = 0;
}

void OnlineMatch::ShowRequest() {
    status_.host = request_.ask() != ASK_JOIN;
    std::snprintf(status_.code, sizeof status_.code, "%s",
                  status_.host ? "" : CodeString(request_.code()).c_str());
}

void OnlineMatch::Send(const Message& message) {
    if (!socket_) return;
    const std::vector<uint8_t> bytes = Encode(message);
    WebSocketSend(socket_, bytes.data(), bytes.size());
}

void OnlineMatch::ReceiveAll() {
    std::vector<uint8_t> bytes;
    Message message;
    // Messages a newer server may add, and any this side cannot read, are let be.
    while (socket_ && WebSocketReceive(socket_, &bytes))
        if (Decode(bytes, &message) == ERR_NONE) Receive(message);
}

void OnlineMatch::Receive(const Message& message) {
    std::visit(Overloaded{
                   [&](const WelcomeMessage& m) { Welcome(m); },
                   [&](const ErrorMessage& m) { Refused(m.reason); },
                   [&](const MatchedMessage& m) {
                       if (!welcomed_ && request_.Matched(m.code)) AskAnew();
                   },
                   [&](const PeerMessage& m) { SetPeer(m.state, m.secondsToReturn); },
                   [&](const InputsMessage& m) { settings_.watch ? WatchedInputs(m) : PeerInputs(m); },
                   [&](const SpectatorsMessage& m) { SetSpectators(m.count); },
                   [&](const HashMessage& m) {
                       if (!session_ || m.seat == seat_) return;
                       theirHashes_.push_back({static_cast<int>(m.tick), m.hash});
                       CompareHashes(static_cast<int>(m.tick));
                   },
                   [&](const SnapshotMessage& m) {
                       if (session_ && seat_ == 1) repair_ = m;
                   },
                   [&](const PingMessage& m) {
                       if (m.target == PING_PEER) Send(PongMessage{PING_PEER, m.stamp});
                   },
                   [&](const PongMessage& m) {
                       if (m.target == PING_PEER) roundTripMs_ = static_cast<int>(static_cast<uint32_t>(now_) - m.stamp);
                   },
                   [&](const auto&) {},
               },
               message);
}

void OnlineMatch::Welcome(const WelcomeMessage& welcome) {
    const bool ours = settings_.watch ? welcome.seat == kSpectatorSeat : welcome.seat < kSeats;
    if (!ours) return;
    if (!welcomed_) {
        welcomed_ = true;
        code_ = welcome.code;
        seat_ = welcome.seat;
        seed_ = welcome.seed;
        token_ = welcome.token;
        // A spectator runs the game as seat 0 sees it, with no delay: both
        // seats' inputs are known before a tick runs.
        RollbackSettings rollback = settings_.rollback;
        if (settings_.watch) rollback.inputDelay = 0;
        session_ = std::make_unique<RollbackSession>(seat_ % kSeats, seed_, rollback, static_cast<GameLog*>(this),
                                                    static_cast<TickWatcher*>(this));
        for (const TickedInput& in : session_->TakeLocalInputs())
            ownLog_.push_back(in.input);
        std::snprintf(status_.code, sizeof status_.code, "%s", CodeString(code_).c_str());
        if (settings_.watch)
            Say("Room %s: watching", status_.code);
        else
            Say("Room %s: you are player %d", status_.code, seat_ + 1);
        peer_ = welcome.peer;
    } else {
        if (link_ == LINK_LOST) Say("Back on the server");
        if (settings_.watch) {
            // A spectator hears of the players only here.
            peer_ = welcome.peer;
        } else {
            // A room rebuilt on another server, when its own died: the other
            // player has yet to come back to it.
            const bool rebuilt = welcome.peer == PEER_ABSENT && peer_ != PEER_ABSENT;
            SetPeer(rebuilt ? static_cast<int>(PEER_AWAY) : welcome.peer, 0);
        }
    }
    link_ = LINK_UP;
    retryMs_ = kFirstRetryMs;
    SetSpectators(welcome.spectators);
    if (settings_.watch) {
        if (peer_ == PEER_ABSENT) Say("Waiting for player 2");
        if (session_->CurrentTick() == 0)
            catchUpTicks_ = static_cast<int>(std::min(welcome.loggedTicks[0], welcome.loggedTicks[1]));
        return;
    }
    // The server has what it logged; what went missing on the way goes again.
    sentEnd_ = std::min<size_t>(welcome.loggedTicks[seat_], ownLog_.size());
    if (peer_ == PEER_ABSENT) Say("Waiting for the other player");
}

void OnlineMatch::SetSpectators(int count) {
    if (count != spectators_ && !settings_.watch) Say("Spectators: %d", count);
    spectators_ = count;
}

void OnlineMatch::Refused(int reason) {
    if (!welcomed_ && request_.Refused(reason)) return AskAnew();
    end_ = END_REFUSED;
    refusal_ = reason;
    if (reason == ERR_UNKNOWN_ROOM && welcomed_ && settings_.watch) {
        end_ = END_ROOM_ENDED;
        Say("Room %s has ended", status_.code);
    } else if (reason == ERR_UNKNOWN_ROOM && welcomed_)
        Say("The server no longer has room %s", status_.code);
    else if (reason == ERR_UNKNOWN_ROOM)
        Say("The server has no room %s", status_.code);
    else if (reason == ERR_QUICK_UNAVAILABLE)
        Say("%s", kQuickUnavailable);
    else if (reason < ERR_REASON_COUNT)
        Say("The server refused: %s", ErrorText(reason));
    else
        Say("The server refused: reason %d", reason);
    Disconnect();
}

void OnlineMatch::PeerInputs(const InputsMessage& m) {
    if (!session_ || m.seat == seat_ || end_ == END_BAD_PEER) return;
    std::vector<TickedInput> inputs;
    inputs.reserve(m.inputs.size());
    // Ticks this side holds may come again (the log after a WELCOME, the
    // other player's whole log in a rebuilt room); they must be the same,
    // and no gap comes.
    bool agrees = m.firstTick <= remoteLog_.size();
    for (size_t i = 0; i < m.inputs.size(); ++i) {
        const int tick = static_cast<int>(m.firstTick + i);
        inputs.push_back({tick, m.inputs[i]});
        if (tick < static_cast<int>(remoteLog_.size())) agrees = agrees && remoteLog_[tick] == m.inputs[i];
    }
    for (const TickedInput& in : inputs) {
        if (!agrees || in.tick < static_cast<int>(remoteLog_.size())) continue;
        remoteLog_.push_back(in.input);
    }
    if (!agrees || !session_->AddRemoteInputs(inputs)) {
        end_ = END_BAD_PEER;
        Say("The other player's program sent inputs out of turn; online play ends");
        return;
    }
    peerTick_ = static_cast<int>(m.senderTick);
    peerTickAt_ = now_;
}

// Of either seat: the ticks past those held are taken, in order.
void OnlineMatch::WatchedInputs(const InputsMessage& m) {
    if (!session_ || m.seat >= kSeats) return;
    std::vector<TickInput>& log = m.seat == 0 ? ownLog_ : remoteLog_;
    if (m.firstTick > log.size()) return;
    const size_t held = log.size() - m.firstTick;
    if (held < m.inputs.size()) log.insert(log.end(), m.inputs.begin() + held, m.inputs.end());
}

void OnlineMatch::SetPeer(int state, int secondsToReturn) {
    if (state == PEER_AWAY) peerBackBy_ = secondsToReturn > 0 ? now_ + secondsToReturn * 1000 : -1;
    if (state == peer_) return;
    if (state == PEER_PRESENT && peer_ == PEER_ABSENT) Say("The other player joined");
    if (state == PEER_PRESENT && peer_ == PEER_AWAY) Say("The other player is back");
    if (state == PEER_AWAY) {
        if (secondsToReturn > 0)
            Say("The other player dropped out; they have %d s to come back", secondsToReturn);
        else
            Say("The other player dropped out");
    }
    if (state == PEER_GONE) {
        Say("The other player left");
        if (session_) Say("F3: the computer takes their seat");
        if (end_ == END_NONE) end_ = END_PEER_LEFT;
    }
    peer_ = state;
}

void OnlineMatch::RunTicks(unsigned elapsedMs, int due, int command) {
    if (!session_) return;
    const bool online = end_ == END_NONE && link_ == LINK_UP && peer_ == PEER_PRESENT;
    bool held = !computer_ && (!online || session_->MustHold());
    for (; due > 0 && !held; --due) {
        if (computer_) {
            FeedComputer();
        } else if (session_->MustHold()) {
            held = true;
            break;
        } else if (SkipForTimeSync()) {
            continue;
        }
        const TickInput local{static_cast<uint8_t>(command), pendingFlags_};
        pendingFlags_ = 0;
        ownLog_.push_back(local);
        session_->AdvanceTick(local);
        session_->TakeLocalInputs();
        holdMs_ = 0;
    }
    if (!held) {
        if (holdSaid_) Say("Going on");
        holdSaid_ = false;
        return;
    }
    holdMs_ += elapsedMs;
    // Holds with news of their own (the other player away, the server lost) are not told twice.
    if (online && holdMs_ >= kHoldShownMs && !holdSaid_) {
        holdSaid_ = true;
        Say("Holding: waiting for the other player");
    }
}

// Every tick both seats' inputs cover, at once. Seat 1's go in a tick at a
// time: the session holds only so many ticks of inputs ahead of the present.
void OnlineMatch::RunWatchedTicks() {
    if (!session_) return;
    int ran = 0;
    for (int tick = session_->CurrentTick();
         tick < static_cast<int>(std::min(ownLog_.size(), remoteLog_.size())); ++tick, ++ran) {
        const TickedInput seat1{tick, remoteLog_[tick]};
        session_->AddRemoteInputs({&seat1, 1});
        session_->AdvanceTick(ownLog_[tick]);
    }
    if (ran > kCatchUpTicks) cues_.StartFrame();
    if (catchUpTicks_ == 0) return;
    ++catchUpTurns_;
    if (session_->CurrentTick() >= catchUpTicks_) {
        catchUpTicks_ = 0;
        const int tick = session_->CurrentTick() - 1;
        Say("Caught up at tick %d, state hash 0x%016" PRIx64 ", in %d turn%s", tick, session_->ConfirmedHash(tick),
            catchUpTurns_, catchUpTurns_ == 1 ? "" : "s");
    }
}

bool OnlineMatch::SkipForTimeSync() {
    if (peerTick_ < 0) return false;
    ++ticksSinceSkip_;
    const int64_t sinceMs = std::min<int64_t>(now_ - peerTickAt_, kLongestGuessMs) + std::max(roundTripMs_, 0) / 2;
    const int64_t theirs = peerTick_ + sinceMs / kTickMs;
    if (session_->CurrentTick() - theirs < kAheadToSkip || ticksSinceSkip_ < kSkipEvery) return false;
    ticksSinceSkip_ = 0;
    return true;
}

// The other seat's command for the tick about to run, from the computer. The
// ticks run on a guess before it took the seat are settled as no command.
void OnlineMatch::FeedComputer() {
    const int tick = session_->CurrentTick();
    std::vector<TickedInput> inputs;
    for (int t = tick - session_->TicksAhead(); t < tick; ++t)
        inputs.push_back({t, TickInput{}});
    inputs.push_back({tick, TickInput{static_cast<uint8_t>(computer_->Think(session_->game())), 0}});
    for (const TickedInput& in : inputs) {
        if (in.tick >= static_cast<int>(remoteLog_.size())) remoteLog_.resize(in.tick + 1);
        remoteLog_[in.tick] = in.input;
    }
    session_->AddRemoteInputs(inputs);
}

void OnlineMatch::SendInputs() {
    if (link_ != LINK_UP || computer_ || settings_.watch) return;
    while (sentEnd_ < ownLog_.size()) {
        const size_t count = std::min(ownLog_.size() - sentEnd_, kMaxInputsPerMessage);
        InputsMessage message{static_cast<uint8_t>(seat_), static_cast<uint32_t>(session_->CurrentTick()),
                              static_cast<uint32_t>(sentEnd_),
                              {ownLog_.begin() + sentEnd_, ownLog_.begin() + sentEnd_ + count}};
        Send(message);
        sentEnd_ += count;
    }
}

// After the inputs: the server passes on the hash of a tick only once both
// seats' inputs for it are in. The hashes were taken as the ticks were
// confirmed: a slow frame may since have run more ticks than the session
// keeps.
void OnlineMatch::SendHashes() {
    if (link_ == LINK_UP && !computer_)
        for (const auto& [tick, hash] : hashesToSend_)
            Send(HashMessage{static_cast<uint8_t>(seat_), static_cast<uint32_t>(tick), hash});
    hashesToSend_.clear();
}

void OnlineMatch::SendRepair() {
    if (!repairDue_ || link_ != LINK_UP || computer_) return;
    // The state before the last confirmed tick: the server takes a snapshot
    // only of a tick it has both seats' inputs for.
    const int tick = session_->ConfirmedTicks() - 1;
    std::vector<uint8_t> state;
    if (tick < 0 || !session_->SaveConfirmedState(tick, state)) return;
    repairDue_ = false;
    if (state.size() > kMaxSnapshotBytes) return;
    Send(SnapshotMessage{static_cast<uint32_t>(tick), std::move(state)});
    // The guest's hashes of ticks before the inputs sent so far may still be
    // of its old state.
    repairedFrom_ = static_cast<int>(ownLog_.size());
    Say("Sent our state of tick %d to the other player", tick);
}

void OnlineMatch::TakeRepair() {
    if (!repair_) return;
    const int tick = static_cast<int>(repair_->tick);
    if (session_->LoadConfirmedState(repair_->state.data(), repair_->state.size())) {
        repair_.reset();
        awaitingRepair_ = false;
        repairedFrom_ = tick;
        // The hashes kept of ticks since were of the old state.
        std::vector<int> retold;
        for (auto& [kept, hash] : ourHashes_) {
            if (kept < tick) continue;
            hash = session_->ConfirmedHash(kept);
            retold.push_back(kept);
        }
        Say("Desync repaired: took the host's state of tick %d", tick);
        for (int kept : retold)
            CompareHashes(kept);
    } else if (tick < session_->CurrentTick() - Timeline::kDepth + 1) {
        // Too old to take: the next comparison asks again.
        repair_.reset();
    }
}

void OnlineMatch::Ping() {
    if (link_ != LINK_UP || peer_ != PEER_PRESENT || computer_ || settings_.watch || now_ < pingAt_) return;
    pingAt_ = now_ + kPingEveryMs;
    Send(PingMessage{PING_PEER, static_cast<uint32_t>(now_)});
}

void OnlineMatch::CompareHashes(int tick) {
    const auto ours = std::find_if(ourHashes_.begin(), ourHashes_.end(), [&](auto& h) { return h.first == tick; });
    const auto theirs =
        std::find_if(theirHashes_.begin(), theirHashes_.end(), [&](auto& h) { return h.first == tick; });
    if (ours != ourHashes_.end() && theirs != theirHashes_.end()) {
        const uint64_t mine = ours->second, other = theirs->second;
        ourHashes_.erase(ours);
        theirHashes_.erase(std::find_if(theirHashes_.begin(), theirHashes_.end(),
                                        [&](auto& h) { return h.first == tick; }));
        if (mine != other) Desync(tick, mine, other);
    }
    const int oldest = session_->ConfirmedTicks() - kHashMemoryTicks;
    std::erase_if(ourHashes_, [&](auto& h) { return h.first < oldest; });
    std::erase_if(theirHashes_, [&](auto& h) { return h.first < oldest; });
}

void OnlineMatch::Desync(int tick, uint64_t ours, uint64_t theirs) {
    if (tick < repairedFrom_ || awaitingRepair_ || repairDue_) return;
    Say("Desync at tick %d: state hash 0x%016" PRIx64 " here, 0x%016" PRIx64 " there", tick, ours, theirs);
    if (seat_ == 0) {
        repairDue_ = true;
    } else {
        awaitingRepair_ = true;
        Say("Waiting for the host's state");
    }
}

void OnlineMatch::SayConfirmed(int tick) { lines_.SayHash(tick, session_->ConfirmedHash(tick)); }

void OnlineMatch::UpdateStatus() {
    status_.welcomed = welcomed_;
    status_.link = link_;
    status_.peer = peer_;
    status_.peerSecondsLeft =
        peer_ == PEER_AWAY && peerBackBy_ >= 0 ? static_cast<int>(std::max<int64_t>(0, peerBackBy_ - now_ + 999) / 1000)
                                               : 0;
    status_.end = end_;
    status_.refusal = refusal_;
    status_.computerSeat = computer_.has_value();
    status_.holdMs = holdMs_;
    status_.paused = session_ && session_->paused();
    status_.roundTripMs = link_ == LINK_UP && peer_ == PEER_PRESENT ? roundTripMs_ : -1;
    status_.spectators = spectators_;
    status_.quick = request_.ask() == ASK_QUICK && peer_ == PEER_ABSENT;
}
