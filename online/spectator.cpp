#include "online/spectator.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "online/refusal_news.h"
#include "protocol/overloaded.h"

Spectator::Spectator(WatchSettings settings)
    : settings_(std::move(settings)),
      news_(settings_.say),
      link_(settings_.server, news_) {
    std::snprintf(status_.server, sizeof status_.server, "%s", link_.name());
    status_.ShowCode(settings_.room);
    status_.host = false;
    status_.spectator = true;
    Connect();
    UpdateStatus();
}

Spectator::~Spectator() { Leave(); }

void Spectator::Turn(unsigned elapsedMs) {
    now_ += elapsedMs;
    if (player_) player_->StartFrame();
    if (link_.Poll([&](const Message& message) { Receive(message); })) Dropped();
    if (link_.RetryDue(now_) && !left_ && end_ == END_NONE) Connect();
    RunTicks();
    link_.Flush();
    UpdateStatus();
}

void Spectator::Leave() {
    if (left_) return;
    left_ = true;
    if (player_) player_->Stop();
    if (link_.up()) link_.Send(LeaveMessage{});
    link_.Close();
}

Replay Spectator::ConfirmedReplay() const {
    Replay replay;
    replay.seed = seed_;
    replay.log = log_.Head(ConfirmedTicks());
    return replay;
}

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
        link_.Lost(started());
    }
}

void Spectator::Receive(const Message& message) {
    std::visit(Overloaded{
                   [&](const WelcomeMessage& m) { Welcome(m); },
                   [&](const ErrorMessage& m) { Refused(m.reason); },
                   // Of either seat, in order: a run that leaves a gap, or
                   // disagrees with what came before, is let be.
                   [&](const InputsMessage& m) {
                       if (started()) log_.Add(m.seat, m.firstTick, m.inputs);
                   },
                   [&](const SpectatorsMessage& m) { spectators_ = m.count; },
                   [&](const auto&) {},
               },
               message);
}

void Spectator::Welcome(const WelcomeMessage& welcome) {
    if (welcome.seat != kSpectatorSeat) return;
    link_.Welcomed();
    if (!player_) {
        seed_ = welcome.seed;
        player_.emplace(seed_, settings_.gameLog, settings_.say);
        status_.ShowCode(welcome.code);
        news_("Room %s: watching", status_.code);
    }
    // A spectator hears of the players only here.
    peer_ = welcome.peer;
    spectators_ = welcome.spectators;
    if (peer_ == PEER_ABSENT) news_("Waiting for player 2");
    if (player_->CurrentTick() == 0)
        catchUpTicks_ = static_cast<int>(std::min(welcome.loggedTicks[0], welcome.loggedTicks[1]));
}

void Spectator::Refused(int reason) {
    end_ = END_REFUSED;
    refusal_ = reason;
    if (reason == ERR_UNKNOWN_ROOM && started()) {
        end_ = END_ROOM_ENDED;
        news_("Room %s has ended", status_.code);
    } else {
        TellRefusal(news_, reason, started(), status_.code);
    }
    link_.Close();
}

// Every tick both seats' inputs cover, at once.
void Spectator::RunTicks() {
    if (!player_) return;
    if (player_->RunUpTo(log_, log_.BothTicks()) > kCatchUpTicks) player_->StartFrame();
    if (catchUpTicks_ == 0) return;
    ++catchUpTurns_;
    if (player_->CurrentTick() >= catchUpTicks_) {
        catchUpTicks_ = 0;
        const int tick = player_->CurrentTick() - 1;
        news_("Caught up at tick %d, state hash 0x%016" PRIx64 ", in %d turn%s", tick, player_->HashAfter(tick),
              catchUpTurns_, catchUpTurns_ == 1 ? "" : "s");
    }
}

void Spectator::UpdateStatus() {
    status_.welcomed = started();
    status_.link = link_.state();
    status_.peer = peer_;
    status_.end = end_;
    status_.refusal = refusal_;
    status_.paused = player_ && player_->paused();
    status_.spectators = spectators_;
}
