// A side that follows a match in a room on rolvo-server and plays no seat.
// It sends WATCH, gets the room's log and then both seats' inputs as they
// come, and runs at once every tick both cover: it catches up with a match
// under way within a frame and then follows it, saying the tick and state
// hash where it caught up and in how many turns, its welcome's the first.
// Nothing it sends reaches the game. When the room ends it is told, and
// stays on the last tick.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "online/confirmed_match.h"
#include "online/known_inputs_player.h"
#include "online/news.h"
#include "online/server_address.h"
#include "online/server_link.h"
#include "online/status.h"
#include "protocol/match_log.h"
#include "protocol/messages.h"
#include "protocol/replay_file.h"

struct WatchSettings {
    ServerAddress server;
    RoomCode room{};                       // the room to watch
    GameLog* gameLog = nullptr;            // the confirmed ticks' lines; null: standard output
    std::function<void(const char*)> say;  // the match's news, a line a call, no newline; null: standard output
};

class Spectator : public ConfirmedMatch {
public:
    // A spectator that runs more ticks than this in a turn is catching up:
    // their sounds are long past.
    static constexpr int kCatchUpTicks = 8;

    explicit Spectator(WatchSettings settings);
    // Leaves, as Leave does.
    ~Spectator();
    Spectator(const Spectator&) = delete;
    Spectator& operator=(const Spectator&) = delete;

    // One frame, `elapsedMs` of real time since the last: what came, and
    // every tick it lets run.
    void Turn(unsigned elapsedMs);
    // Says the last tick run and its hash, and leaves the room.
    void Leave();

    // Whether the room has welcomed this side, with its game.
    bool started() const { return player_.has_value(); }
    // The game as of the last tick run, and the sounds first seen this
    // frame; only once started.
    const Game& game() const { return player_->game(); }
    void Present(Game& frame) { player_->Present(frame); }
    const std::vector<Event>& freshSounds() const { return player_->freshSounds(); }
    const OnlineStatus& status() const override { return status_; }
    // Both seats' inputs of the ticks run, from tick 0.
    Replay ConfirmedReplay() const override;
    // Every tick run is confirmed: both seats' inputs were known.
    int CurrentTick() const { return player_ ? player_->CurrentTick() : 0; }
    int ConfirmedTicks() const override { return CurrentTick(); }
    // Of a tick among the last Timeline::kDepth run.
    uint64_t ConfirmedHash(int tick) const { return player_->HashAfter(tick); }

private:
    void Connect();
    void Dropped();
    void Receive(const Message& message);
    void Welcome(const WelcomeMessage& welcome);
    void Refused(int reason);
    void RunTicks();
    void UpdateStatus();

    WatchSettings settings_;
    News news_;
    ServerLink link_;
    int64_t now_ = 0;  // ms of the turns' time
    bool left_ = false;

    uint32_t seed_ = 0;  // once welcomed
    int peer_ = PEER_ABSENT;  // player 2, as each WELCOME finds them
    int end_ = END_NONE;
    int refusal_ = 0;
    int spectators_ = 0;

    MatchLog log_;  // both seats' inputs, as far as they have come
    std::optional<KnownInputsPlayer> player_;  // once welcomed
    int catchUpTicks_ = 0;  // the ticks logged when it came, until it has run them
    int catchUpTurns_ = 0;  // and the turns it has taken so far to run them, its welcome's the first

    OnlineStatus status_;
};
