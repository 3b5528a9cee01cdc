#include "online/match.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "online/refusal_news.h"
#include "protocol/overloaded.h"

void (*g_pfnOnlineStateFault)(int seat, RollbackSession& session);

OnlineMatch::OnlineMatch(OnlineSettings settings)
    : settings_(std::move(settings)),
      news_(settings_.say),
      request_(settings_.join, settings_.quick, settings_.drawCode, settings_.keptSeat),
      link_(settings_.server, news_),
      other_(news_),
      lines_(settings_.gameLog, settings_.say) {
    std::snprintf(status_.server, sizeof status_.server, "%s", link_.name());
    ShowRequest();
    Connect();
    UpdateStatus();
}

OnlineMatch::~OnlineMatch() { Leave(); }

void OnlineMatch::Turn(unsigned elapsedMs, int command) {
    now_ += elapsedMs;
    cues_.StartFrame();
    const int due = clock_.Advance(elapsedMs);
    if (link_.Poll([&](const Message& message) { Receive(message); })) Dropped();
    if (link_.RetryDue(now_) && !left_ && !computer_ && end_ == END_NONE) Connect();
    RunTicks(elapsedMs, due, command);
    SendInputs();
    SendChecks();
    if (desync_) desync_->TakeRepair();
    Ping();
    link_.Flush();
    if (g_pfnOnlineStateFault && session_) g_pfnOnlineStateFault(seat(), *session_);
    UpdateStatus();
}

void OnlineMatch::RequestPause() { pendingFlags_ ^= PAUSE_TOGGLE; }

void OnlineMatch::RequestNewGame() { pendingFlags_ |= NEW_GAME; }

void OnlineMatch::ChooseRematch() { rematchChosen_ = session_ && session_->game().gameOver; }

bool OnlineMatch::SeatComputer() {
    if (!session_ || computer_ || (end_ == END_NONE && link_.state() != LINK_LOST)) return false;
    if (link_.up()) link_.Send(LeaveMessage{});
    link_.Close();
    computer_.emplace(otherSeat(), settings_.computerLevel);
    news_("Player %d: computer, level %d", otherSeat() + 1, settings_.computerLevel);
    UpdateStatus();
    return true;
}

void OnlineMatch::Leave() {
    if (left_) return;
    left_ = true;
    if (const int tick = ConfirmedTicks() - 1; tick >= 0) lines_.SayHash(tick, session_->ConfirmedHash(tick));
    if (link_.up() && !computer_) link_.Send(LeaveMessage{});
    link_.Close();
}

void OnlineMatch::Present(Game& frame) {
    SaveSnapshot(session_->game(), frame_);
    LoadSnapshot(frame, frame_);
    cues_.Present(frame);
}

Replay OnlineMatch::ConfirmedReplay() const {
    Replay replay;
    replay.seed = given_ ? given_->seed : 0;
    replay.log = log_.Head(ConfirmedTicks());
    return replay;
}

void OnlineMatch::Line(const char* text) { lines_.GameLine(text); }

void OnlineMatch::TickRan(int tick, const Game& game) { cues_.Seen(tick, game); }

void OnlineMatch::TickConfirmed(const TickRun& confirmed) {
    lines_.Confirmed(confirmed, session_->ConfirmedHash(confirmed.tick));
    if (!computer_) desync_->Confirmed(confirmed.tick);
}

void OnlineMatch::Connect() {
    const bool connecting = given_ ? link_.Connect(given_->code, RejoinMessage{given_->code, given_->seat,
                                                                               given_->token, given_->seed})
                                   : link_.Connect(request_.code(), request_.Hello());
    if (!connecting) Dropped();
}

void OnlineMatch::Dropped() {
    if (end_ != END_NONE || computer_ || left_) return link_.Close();
    link_.Dropped(now_);
    if (given_ && request_.ask() == ASK_QUICK && other_.state() == PEER_ABSENT) {
        // Nobody came: the room ended with the connection, and there is no game to come back to.
        ForgetRoom();
        request_.AskAgain();
        ShowRequest();
        link_.StartOver();
    } else {
        link_.Lost(given_.has_value());
    }
}

// The request changed with the server's answer: a new connection asks at once.
void OnlineMatch::AskAnew() {
    link_.RetryNow(now_);
    ShowRequest();
}

void OnlineMatch::ForgetRoom() {
    given_.reset();
    desync_.reset();
    session_.reset();
    log_ = {};
    sentEnd_ = 0;
    ownRun_ = 0;
    ownBack_ = 0;
    otherFed_ = 0;
}

void OnlineMatch::ShowRequest() {
    status_.host = request_.ask() != ASK_JOIN;
    status_.ShowCode(status_.host ? RoomCode{} : request_.code());
}

void OnlineMatch::Receive(const Message& message) {
    std::visit(Overloaded{
                   [&](const WelcomeMessage& m) { Welcome(m); },
                   [&](const ErrorMessage& m) { Refused(m.reason); },
                   [&](const MatchedMessage& m) {
                       if (!given_ && request_.Matched(m.code)) AskAnew();
                   },
                   [&](const PeerMessage& m) { SetPeer(m.state, m.secondsToReturn); },
                   [&](const InputsMessage& m) { PeerInputs(m); },
                   [&](const SpectatorsMessage& m) { SetSpectators(m.count); },
                   [&](const HashMessage& m) {
                       if (desync_) desync_->Received(m);
                   },
                   [&](const SnapshotMessage& m) {
                       if (desync_) desync_->Received(m);
                   },
                   [&](const PingMessage& m) {
                       if (m.target == PING_PEER) link_.Send(PongMessage{PING_PEER, m.stamp});
                   },
                   [&](const PongMessage& m) {
                       if (m.target == PING_PEER) timeSync_.Pong(m.stamp, now_);
                   },
                   [&](const auto&) {},
               },
               message);
}

void OnlineMatch::Welcome(const WelcomeMessage& welcome) {
    if (welcome.seat >= kSeats) return;
    link_.Welcomed();
    if (!given_) {
        given_ = welcome;
        session_ = std::make_unique<RollbackSession>(seat(), welcome.seed, settings_.rollback,
                                                    static_cast<GameLog*>(this), static_cast<TickWatcher*>(this));
        desync_.emplace(*session_, seat(), news_);
        for (const TickedInput& in : session_->TakeLocalInputs())
            log_.Add(seat(), in.input);
        ownRun_ = log_.Ticks(seat());
        ownBack_ = welcome.loggedTicks[seat()];
        status_.ShowCode(welcome.code);
        if (settings_.seated) settings_.seated(RejoinMessage{welcome.code, welcome.seat, welcome.token, welcome.seed});
        news_("Room %s: you are player %d", status_.code, seat() + 1);
        other_.Found(welcome.peer);
    } else {
        // A room rebuilt on another server, when its own died: the other
        // player has yet to come back to it.
        const bool rebuilt = welcome.peer == PEER_ABSENT && other_.state() != PEER_ABSENT;
        SetPeer(rebuilt ? static_cast<int>(PEER_AWAY) : welcome.peer, 0);
    }
    SetSpectators(welcome.spectators);
    // The server has what it logged; what went missing on the way goes again.
    sentEnd_ = std::min<size_t>(welcome.loggedTicks[seat()], log_.Ticks(seat()));
    if (other_.state() == PEER_ABSENT) news_("Waiting for the other player");
}

void OnlineMatch::SetSpectators(int count) {
    if (count != spectators_) news_("Spectators: %d", count);
    spectators_ = count;
}

void OnlineMatch::Refused(int reason) {
    if (!given_ && request_.Refused(reason)) return AskAnew();
    end_ = END_REFUSED;
    refusal_ = reason;
    TellRefusal(news_, reason, given_.has_value(), status_.code);
    link_.Close();
}

void OnlineMatch::PeerInputs(const InputsMessage& m) {
    if (!session_ || end_ == END_BAD_PEER) return;
    if (m.seat == seat()) return OwnInputsBack(m);
    // Ticks this side holds may come again (the log after a WELCOME, the
    // other player's whole log in a rebuilt room); they must be the same,
    // and no gap comes.
    if (log_.Add(m.seat, m.firstTick, m.inputs) != RUN_TAKEN) return BadPeer();
    FeedOtherInputs();
    timeSync_.PeerAt(static_cast<int>(m.senderTick), now_);
}

// The server's log of this seat, after a WELCOME: what this side holds
// already comes again the same; past it are the inputs of a seat taken back
// after this side started again, which are on the server and run before any new.
void OnlineMatch::OwnInputsBack(const InputsMessage& m) {
    if (log_.Add(m.seat, m.firstTick, m.inputs) != RUN_TAKEN) {
        end_ = END_BAD_PEER;
        news_("The server's log of this seat is not what this side played; online play ends");
        return;
    }
    sentEnd_ = std::max<size_t>(sentEnd_, m.firstTick + m.inputs.size());
}

// The own inputs the session lacks run first, as far as the other's allow;
// true once none is left, nor any to come from the server.
bool OnlineMatch::RunOwnLoggedInputs() {
    while (ownRun_ < log_.Ticks(seat()) && session_->AdvanceTick(log_.At(seat(), ownRun_))) {
        session_->TakeLocalInputs();
        ++ownRun_;
        FeedOtherInputs();
    }
    return ownRun_ == log_.Ticks(seat()) && ownRun_ >= ownBack_;
}

// The other seat's inputs go from the log to the session no further ahead of
// its present than its ring of inputs keeps them: a seat taken back has a
// whole match of them to run.
void OnlineMatch::FeedOtherInputs() {
    constexpr size_t kFedAheadTicks = 192;
    const size_t end = std::min(log_.Ticks(otherSeat()), session_->CurrentTick() + kFedAheadTicks);
    if (otherFed_ >= end || end_ == END_BAD_PEER) return;
    std::vector<TickedInput> inputs;
    inputs.reserve(end - otherFed_);
    for (size_t tick = otherFed_; tick < end; ++tick)
        inputs.push_back({static_cast<int>(tick), log_.At(otherSeat(), tick)});
    otherFed_ = end;
    if (!session_->AddRemoteInputs(inputs)) BadPeer();
}

void OnlineMatch::BadPeer() {
    end_ = END_BAD_PEER;
    news_("The other player's program sent inputs out of turn; online play ends");
}

void OnlineMatch::SetPeer(int state, int secondsToReturn) {
    other_.Told(state, secondsToReturn, now_, session_ != nullptr);
    if (other_.state() == PEER_GONE && end_ == END_NONE) end_ = END_PEER_LEFT;
}

void OnlineMatch::RunTicks(unsigned elapsedMs, int due, int command) {
    if (!session_) return;
    if (!computer_) FeedOtherInputs();
    if (!RunOwnLoggedInputs()) return;
    const bool online = end_ == END_NONE && link_.up() && other_.state() == PEER_PRESENT;
    bool held = !computer_ && (!online || session_->MustHold());
    for (; due > 0 && !held; --due) {
        if (computer_) {
            FeedComputer();
        } else if (session_->MustHold()) {
            held = true;
            break;
        } else if (timeSync_.Skip(session_->CurrentTick(), now_)) {
            continue;
        }
        const TickInput local{static_cast<uint8_t>(command),
                              static_cast<uint8_t>(pendingFlags_ | (rematchChosen_ ? REMATCH : 0))};
        pendingFlags_ = 0;
        // Past the longest match a room logs, the game stands.
        if (log_.Add(seat(), local) != RUN_TAKEN) {
            held = true;
            break;
        }
        session_->AdvanceTick(local);
        session_->TakeLocalInputs();
        ++ownRun_;
        holdMs_ = 0;
    }
    // The rematch has begun, or the game that seemed over was not.
    if (!session_->game().gameOver) rematchChosen_ = false;
    if (!held) {
        if (holdSaid_) news_("Going on");
        holdSaid_ = false;
        return;
    }
    holdMs_ += elapsedMs;
    // Holds with news of their own (the other player away, the server lost) are not told twice.
    if (online && holdMs_ >= kHoldShownMs && !holdSaid_) {
        holdSaid_ = true;
        news_("Holding: waiting for the other player");
    }
}

// The other seat's command for the tick about to run, from the computer.
// The session gets every input it lacks up to that tick: those the other
// player sent, and for the ticks run on a guess before the computer took the
// seat, no command.
void OnlineMatch::FeedComputer() {
    const int tick = session_->CurrentTick();
    const Game& game = session_->game();
    const TickInput thought{static_cast<uint8_t>(computer_->Think(game)),
                            static_cast<uint8_t>(game.gameOver ? REMATCH : 0)};
    std::vector<TickedInput> inputs;
    for (int t = tick - session_->TicksAhead(); t <= tick; ++t) {
        if (t >= static_cast<int>(log_.Ticks(otherSeat()))) log_.Add(otherSeat(), t < tick ? TickInput{} : thought);
        inputs.push_back({t, log_.At(otherSeat(), t)});
    }
    otherFed_ = std::max(otherFed_, static_cast<size_t>(tick) + 1);
    session_->AddRemoteInputs(inputs);
}

void OnlineMatch::SendInputs() {
    if (!link_.up() || computer_) return;
    while (sentEnd_ < log_.Ticks(seat())) {
        const InputsMessage message =
            log_.Message(seat(), sentEnd_, log_.Ticks(seat()), static_cast<uint32_t>(session_->CurrentTick()));
        link_.Send(message);
        sentEnd_ += message.inputs.size();
    }
}

// After the inputs: the server passes on the hash of a tick only once both
// seats' inputs for it are in.
void OnlineMatch::SendChecks() {
    if (!desync_) return;
    const std::vector<HashMessage> hashes = desync_->TakeHashes();
    if (!link_.up() || computer_) return;
    // A seat taken back confirms a whole match's ticks in a few turns: the
    // newest of their hashes are enough to compare, and stay within the
    // server's rate of messages.
    constexpr size_t kHashesPerTurn = 4;
    for (size_t i = hashes.size() > kHashesPerTurn ? hashes.size() - kHashesPerTurn : 0; i < hashes.size(); ++i)
        link_.Send(hashes[i]);
    if (std::optional<SnapshotMessage> repair = desync_->RepairToSend(static_cast<int>(log_.Ticks(seat()))))
        link_.Send(*repair);
}

void OnlineMatch::Ping() {
    if (!link_.up() || other_.state() != PEER_PRESENT || computer_) return;
    if (const std::optional<PingMessage> ping = timeSync_.PingDue(now_)) link_.Send(*ping);
}

void OnlineMatch::UpdateStatus() {
    status_.welcomed = given_.has_value();
    status_.seat = seat();
    status_.link = link_.state();
    status_.peer = other_.state();
    status_.peerSecondsLeft = other_.secondsLeft(now_);
    status_.end = end_;
    status_.refusal = refusal_;
    status_.computerSeat = computer_.has_value();
    status_.holdMs = holdMs_;
    status_.paused = session_ && session_->paused();
    status_.roundTripMs = link_.up() && other_.state() == PEER_PRESENT ? timeSync_.roundTripMs() : -1;
    status_.spectators = spectators_;
    status_.quick = request_.ask() == ASK_QUICK && other_.state() == PEER_ABSENT;
    if (link_.state() != LINK_LOST)
        lostSince_ = -1;
    else if (lostSince_ < 0)
        lostSince_ = now_;
    const int64_t lostMs = lostSince_ < 0 ? 0 : now_ - lostSince_;
    status_.lostMs = static_cast<int>(std::min<int64_t>(lostMs, std::numeric_limits<int>::max()));
    status_.gameOver = session_ && session_->game().gameOver;
    status_.rematchChosen = rematchChosen_;
    status_.otherWantsRematch = status_.gameOver && !computer_ && OtherWantsRematch();
}

// As far as their inputs have come: they carry the wish until the new game begins.
bool OnlineMatch::OtherWantsRematch() const {
    const size_t known = log_.Ticks(otherSeat());
    return known > 0 && (log_.At(otherSeat(), known - 1).flags & REMATCH);
}
