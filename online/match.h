// One side of a match between two machines: the connection to rolvo-server,
// the room, and the game played over it by rollback (rollback/session.h).
// Pure C++ over the layer's WebSocket (platform/websocket.h) and the protocol
// (protocol/protocol.md). The program calls Turn once a frame with the
// frame's time and its player's command, then draws what Present gives.
//
// The host makes a room and gets its code; the guest joins with the code.
// A quick match asks the server for whoever else is waiting, and either
// waits as the host of a room or joins the room of the player who waited.
// Both play from tick 0 once both are in. Time moves in kTickMs ticks; the
// side that runs ahead of the other skips a tick now and then until the two
// are even. P and F2 (RequestPause, RequestNewGame) travel in the input
// stream and take effect at the same tick on both sides. The game's lines of
// confirmed ticks, and the pauses and new games, are printed in tick order,
// each once, the same on both sides; the match's news goes to `say`.
//
// Faults:
// - the game holds while the session must (the other side is too far
//   behind), while the other player is away, and while the server is gone;
// - a connection that drops is made again, further apart each time, and the
//   seat taken back with REJOIN: the server's log fills in what went missing,
//   and the inputs the server lacks are sent again. A server that died is
//   tried again at once: a proxy leads the room's players to another, which
//   rebuilds the room from the whole logs both sides send it again;
// - every kHashTicks ticks each side sends the hash of a confirmed tick; on a
//   mismatch both say so, and the host sends its state, which the guest takes;
// - once the other player has left (or the room is lost), SeatComputer hands
//   their seat to the computer, and play goes on here alone.
//
// A spectator (OnlineSettings::watch) takes no seat: it gets the room's log
// and then both seats' inputs as they come, and runs at once every tick both
// cover, so it catches up with a match under way within a frame and then
// follows it, saying the tick and state hash where it caught up and in how
// many turns, its welcome's the first. It sends nothing that reaches the
// game. When the room ends it is told, and stays on the last tick.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bot/computer_player.h"
#include "online/confirmed_lines.h"
#include "game/snapshot.h"
#include "online/room_request.h"
#include "online/server_address.h"
#include "online/sound_cues.h"
#include "online/status.h"
#include "protocol/messages.h"
#include "protocol/replay_file.h"
#include "rollback/session.h"
#include "rollback/tick_clock.h"

struct WebSocket;

struct OnlineSettings {
    ServerAddress server;
    RoomCode join{};                       // the room to join; none: make one
    bool watch = false;                    // follow the room `join` names as a spectator
    bool quick = false;                    // with no room to join: play whoever else is waiting
    std::function<RoomCode()> drawCode;    // the codes a host names its room by; null: DrawRoomCode
    RollbackSettings rollback;
    int computerLevel = 2;                 // of the computer that may take the other seat
    GameLog* gameLog = nullptr;            // the confirmed ticks' lines; null: standard output
    std::function<void(const char*)> say;  // the match's news, a line a call, no newline; null: standard output
};

// For tests only: when set, called after every turn's ticks with the side's
// seat and its session, to make one side's game drift from the other's. The
// program never sets it.
extern void (*g_pfnOnlineStateFault)(int seat, RollbackSession& session);

class OnlineMatch : private GameLog, private TickWatcher {
public:
    static constexpr int kHashTicks = 30;  // a confirmed tick's hash is compared every this many ticks

    explicit OnlineMatch(OnlineSettings settings);
    // Leaves, as Leave does.
    ~OnlineMatch();
    OnlineMatch(const OnlineMatch&) = delete;
    OnlineMatch& operator=(const OnlineMatch&) = delete;

    // One frame: `elapsedMs` of real time since the last, and the local
    // player's command (a Direction) for the ticks it runs.
    void Turn(unsigned elapsedMs, int command);
    // The pause toggled, or a new game, for both sides at the same tick.
    void RequestPause();
    void RequestNewGame();
    // The computer takes the other seat, once online play is over (the other
    // player left, the server said no) or the server is lost: play goes on
    // here alone. False, changing nothing, before that.
    bool SeatComputer();
    // Says the last confirmed tick and its hash, and leaves the room.
    void Leave();

    // Whether the match has begun: a seat in a room, and a game.
    bool started() const { return session_ != nullptr; }
    // The game as of the present; only once started.
    const Game& game() const { return session_->game(); }
    // Makes `frame` (a kBoardSize by kBoardSize game of two players) the present game as it is
    // to be drawn this frame: with the sounds first seen this turn, and
    // without those seen before. Only once started.
    void Present(Game& frame);
    const std::vector<Event>& freshSounds() const { return cues_.fresh(); }
    const OnlineStatus& status() const { return status_; }
    int seat() const { return seat_; }
    bool watching() const { return settings_.watch; }
    // Both seats' inputs of the confirmed ticks, from tick 0: the match so far
    // as a replay file holds it.
    Replay ConfirmedReplay() const;
    int CurrentTick() const { return session_ ? session_->CurrentTick() : 0; }
    int ConfirmedTicks() const { return session_ ? session_->ConfirmedTicks() : 0; }
    // Of a confirmed tick among the last Timeline::kDepth run.
    uint64_t ConfirmedHash(int tick) const { return session_->ConfirmedHash(tick); }

private:
    void Line(const char* text) override;
    void TickRan(int tick, const Game& game) override;
    void TickConfirmed(const TickRun& confirmed) override;

    void Say(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Connect();
    void Disconnect();
    void Dropped();
    void AskAnew();
    void ForgetRoom();
    void ShowRequest();
    void Send(const Message& message);
    void ReceiveAll();
    void Receive(const Message& message);
    void Welcome(const WelcomeMessage& welcome);
    void Refused(int reason);
    void PeerInputs(const InputsMessage& inputs);
    void WatchedInputs(const InputsMessage& inputs);
    void SetPeer(int state, int secondsToReturn);
    void SetSpectators(int count);
    void RunTicks(unsigned elapsedMs, int due, int command);
    void RunWatchedTicks();
    bool SkipForTimeSync();
    void FeedComputer();
    void SendInputs();
    void SendHashes();
    void SendRepair();
    void TakeRepair();
    void Ping();
    void CompareHashes(int tick);
    void Desync(int tick, uint64_t ours, uint64_t theirs);
    void SayConfirmed(int tick);
    void UpdateStatus();

    OnlineSettings settings_;
    RoomRequest request_;  // what a connection asks for until the server gives a seat
    WebSocket* socket_ = nullptr;
    bool helloSent_ = false;
    int64_t now_ = 0;  // ms of the turns' time
    int64_t retryAt_ = 0;
    int retryMs_;
    int link_ = LINK_CONNECTING;
    bool left_ = false;

    // The seat, once the server has given it.
    bool welcomed_ = false;
    RoomCode code_{};  // of the room the seat is in
    int seat_ = 0;
    uint32_t seed_ = 0;
    uint64_t token_ = 0;
    int peer_ = 0;
    int64_t peerBackBy_ = -1;  // while the other player is away, when their seat goes
    int end_ = END_NONE;
    int refusal_ = 0;
    int spectators_ = 0;
    int catchUpTicks_ = 0;  // a spectator: the ticks logged when it came, until it has run them
    int catchUpTurns_ = 0;  // and the turns it has taken so far to run them, its welcome's the first

    std::unique_ptr<RollbackSession> session_;
    TickClock clock_;
    uint8_t pendingFlags_ = 0;
    // A spectator keeps seat 0's inputs in ownLog_ and seat 1's in remoteLog_.
    std::vector<TickInput> ownLog_;     // every input this side gave, by tick
    std::vector<TickInput> remoteLog_;  // the other side's, by tick, as far as known
    size_t sentEnd_ = 0;                // ownLog_ below this is on the server
    std::optional<ComputerPlayer> computer_;
    SoundCues cues_;
    GameSnapshot frame_;
    ConfirmedLines lines_;

    int holdMs_ = 0;
    bool holdSaid_ = false;
    int peerTick_ = -1;  // the other side's tick, as its last inputs said
    int64_t peerTickAt_ = 0;
    int ticksSinceSkip_ = 0;
    int64_t pingAt_ = 0;
    int roundTripMs_ = -1;

    std::vector<std::pair<int, uint64_t>> ourHashes_;    // tick, hash: waiting for the other side's
    std::vector<std::pair<int, uint64_t>> theirHashes_;  // and theirs, waiting for ours
    std::vector<std::pair<int, uint64_t>> hashesToSend_;  // tick, hash
    int repairedFrom_ = 0;  // a mismatch before this tick is one a repair under way mends
    bool repairDue_ = false;
    bool awaitingRepair_ = false;
    std::optional<SnapshotMessage> repair_;

    OnlineStatus status_;
};
