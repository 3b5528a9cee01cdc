#include "online/spectator.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "online/refusal_news.h"
#include "protocol/overloaded.h"
#include "protocol/room_code.h"

Spectator::Spectator(WatchSettings settings)
    : settings_(std::move(settings)),
      news_(settings_.say),
      link_(settings_.server, news_),
      lines_(settings_.gameLog, settings_.say) {
    std::snprintf(status_.server, sizeof status_.server, "%s", link_.name());
    std::snprintf(status_.code, sizeof status_.code, "%s", std::string(CodeText(settings_.room)).c_str());
    status_.host = false;
    status_.spectator = true;
    Connect();
    UpdateStatus();
}

Spectator::~Spectator() { Leave(); }

void Spectator::Turn(unsigned elapsedMs) {
    now_ += elapsedMs;
    cues_.StartFrame();
    if (link_.Poll([&](const Message& message) { Receive(message); })) Dropped();
    if (link_.RetryDue(now_) && !left_ && end_ == END_NONE) Connect();
    RunTicks();
    link_.Flush();
    UpdateStatus();
}

void Spectator::Leave() {
    if (left_) return;
    left_ = true;
    if (const int tick = ConfirmedTicks() - 1; tick >= 0) lines_.SayHash(tick, session_->ConfirmedHash(tick));
    if (link_.up()) link_.Send(LeaveMessage{});
    link_.Close();
}

void Spectator::Present(Game& frame) {
    SaveSnapshot(session_->game(), frame_);
    LoadSnapshot(frame, frame_);
    cues_.Present(frame);
}

Replay Spectator::ConfirmedReplay() const {
    Replay replay;
    replay.seed = seed_;
    const MatchLog confirmed = log_.Head(ConfirmedTicks());
    for (int seat = 0; seat < kSeats; ++seat)
        replay.inputs[seat].assign(confirmed.Inputs(seat).begin(), confirmed.Inputs(seat).end());
    return replay;
}

void Spectator::TickConfirmed(int tick) { lines_.Confirmed(tick, log_.Flags(tick), *session_); }

void Spectator::Connect() {
    if (!link_.Connect(settings_.room, WatchMessage{settings_.room})) Dropped();
}

void Spectator::Dropped() {
    if (end_ != END_NONE || left_) return link_.Close();
    const bool wasUp = link_.up();
    link_.Dropped(now_);
    if (wasUp) {
        // The server lets its spectators go when the room ends: asked again
        // at once, it says whether the room is still there.
        link_.StartOver();
        link_.RetryNow(now_);
    } else {
        link_.Lost(session_ != nullptr);
    }
}

void Spectator::Receive(const Message& message) {
    std::visit(Overloaded{
                   [&](const WelcomeMessage& m) { Welcome(m); },
                   [&](const ErrorMessage& m) { Refused(m.reason); },
                   // Of either seat, in order: a run that leaves a gap, or
                   // disagrees with what came before, is let be.
                   [&](const InputsMessage& m) {
                       if (session_) log_.Add(m.seat, m.firstTick, m.inputs);
                   },
                   [&](const SpectatorsMessage& m) { spectators_ = m.count; },
                   [&](const auto&) {},
               },
               message);
}

void Spectator::Welcome(const WelcomeMessage& welcome) {
    if (welcome.seat != kSpectatorSeat) return;
    link_.Welcomed();
    if (!session_) {
        seed_ = welcome.seed;
        // The game as seat 0 sees it, with no delay: both seats' inputs are
        // known before a tick runs.
        session_ = std::make_unique<RollbackSession>(0, seed_, RollbackSettings{.inputDelay = 0},
                                                    static_cast<GameLog*>(this), static_cast<TickWatcher*>(this));
        std::snprintf(status_.code, sizeof status_.code, "%s", std::string(CodeText(welcome.code)).c_str());
        news_("Room %s: watching", status_.code);
    }
    // A spectator hears of the players only here.
    peer_ = welcome.peer;
    spectators_ = welcome.spectators;
    if (peer_ == PEER_ABSENT) news_("Waiting for player 2");
    if (session_->CurrentTick() == 0)
        catchUpTicks_ = static_cast<int>(std::min(welcome.loggedTicks[0], welcome.loggedTicks[1]));
}

void Spectator::Refused(int reason) {
    end_ = END_REFUSED;
    refusal_ = reason;
    if (reason == ERR_UNKNOWN_ROOM && session_) {
        end_ = END_ROOM_ENDED;
        news_("Room %s has ended", status_.code);
    } else {
        TellRefusal(news_, reason, session_ != nullptr, status_.code);
    }
    link_.Close();
}

// Every tick both seats' inputs cover, at once. Seat 1's go in a tick at a
// time: the session holds only so many ticks of inputs ahead of the present.
void Spectator::RunTicks() {
    if (!session_) return;
    int ran = 0;
    for (int tick = session_->CurrentTick(); tick < static_cast<int>(log_.BothTicks()); ++tick, ++ran) {
        const TickedInput seat1{tick, log_.At(1, tick)};
        session_->AddRemoteInputs({&seat1, 1});
        session_->AdvanceTick(log_.At(0, tick));
    }
    if (ran > kCatchUpTicks) cues_.StartFrame();
    if (catchUpTicks_ == 0) return;
    ++catchUpTurns_;
    if (session_->CurrentTick() >= catchUpTicks_) {
        catchUpTicks_ = 0;
        const int tick = session_->CurrentTick() - 1;
        news_("Caught up at tick %d, state hash 0x%016" PRIx64 ", in %d turn%s", tick, session_->ConfirmedHash(tick),
              catchUpTurns_, catchUpTurns_ == 1 ? "" : "s");
    }
}

void Spectator::UpdateStatus() {
    status_.welcomed = session_ != nullptr;
    status_.link = link_.state();
    status_.peer = peer_;
    status_.end = end_;
    status_.refusal = refusal_;
    status_.paused = session_ && session_->paused();
    status_.spectators = spectators_;
}
