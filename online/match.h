// One player's side of a match between two machines: the seat in a room on
// rolvo-server, and the game played over it by rollback (rollback/session.h).
// Pure C++ over the layer's WebSocket (platform/websocket.h) and the protocol
// (protocol/protocol.md). The program calls Turn once a frame with the
// frame's time and its player's command, then draws what Present gives.
//
// The host makes a room and gets its code; the guest joins with the code.
// A quick match asks the server for whoever else is waiting, and either
// waits as the host of a room or joins the room of the player who waited.
// Both play from tick 0 once both are in. Time moves in kTickMs ticks; the
// side that runs ahead of the other skips a tick now and then until the two
// are even (online/time_sync.h). P and F2 (RequestPause, RequestNewGame)
// travel in the input stream and take effect at the same tick on both sides.
// So does a rematch (ChooseRematch): each side's wish goes in its own inputs,
// and the new game begins at the first tick of the finished game that holds
// both.
// The game's lines of confirmed ticks, and the pauses and new games, are
// printed in tick order, each once, the same on both sides; the match's news
// goes to `say`.
//
// Faults:
// - the game holds while the session must (the other side is too far
//   behind), while the other player is away, and while the server is gone;
// - a connection that drops is made again (online/server_link.h), and the
//   seat taken back with REJOIN: the server's log fills in what went missing,
//   and the inputs the server lacks are sent again. A server that died is
//   tried again at once: a proxy leads the room's players to another, which
//   rebuilds the room from the whole logs both sides send it again;
// - both sides compare the hashes of confirmed ticks, and the guest takes
//   the host's state on a mismatch (online/desync_check.h);
// - once the other player has left (or the room is lost), SeatComputer hands
//   their seat to the computer, and play goes on here alone.
//
// A side that started again (a page reloaded) may take back the seat it
// held (`keptSeat`, as `seated` was told it) with REJOIN: its game starts
// from tick 0 and runs its own inputs, as the server logged them, with the
// other's, as fast as they come, before it takes any new command.
//
// A spectator is a side of its own: online/spectator.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bot/computer_player.h"
#include "game/snapshot.h"
#include "online/confirmed_lines.h"
#include "online/confirmed_match.h"
#include "online/desync_check.h"
#include "online/news.h"
#include "online/other_player.h"
#include "online/room_request.h"
#include "online/server_address.h"
#include "online/server_link.h"
#include "online/sound_cues.h"
#include "online/status.h"
#include "online/time_sync.h"
#include "protocol/match_log.h"
#include "protocol/messages.h"
#include "protocol/replay_file.h"
#include "rollback/session.h"
#include "rollback/tick_clock.h"

struct OnlineSettings {
    ServerAddress server;
    RoomCode join{};                       // the room to join; none: make one
    bool quick = false;                    // with no room to join: play whoever else is waiting
    std::function<RoomCode()> drawCode;    // the codes a host names its room by; null: DrawRoomCode
    RollbackSettings rollback;
    int computerLevel = 2;                 // of the computer that may take the other seat
    GameLog* gameLog = nullptr;            // the confirmed ticks' lines; null: standard output
    std::function<void(const char*)> say;  // the match's news, a line a call, no newline; null: standard output
    // A seat of room `join` this side held before it started again; taken
    // back first, and when the server has it no more, the room is joined.
    std::optional<RejoinMessage> keptSeat;
    // Told the seat, as REJOIN would take it back, once the server gives it;
    // its token is a secret. Null: kept nowhere.
    std::function<void(const RejoinMessage&)> seated;
};

// For tests only: when set, called after every turn's ticks with the side's
// seat and its session, to make one side's game drift from the other's. The
// program never sets it.
extern void (*g_pfnOnlineStateFault)(int seat, RollbackSession& session);

class OnlineMatch : public ConfirmedMatch, private GameLog, private TickWatcher {
public:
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
    // Once the game is over: another when the other player wants one too
    // (the computer, in their seat, always does). The choice stands until the
    // new game begins; before the game is over it changes nothing.
    void ChooseRematch();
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
    // Makes `frame` (a kBoardSize by kBoardSize game of two players) the
    // present game as it is to be drawn this frame: with the sounds first
    // seen this turn, and without those seen before. Only once started.
    void Present(Game& frame);
    const std::vector<Event>& freshSounds() const { return cues_.fresh(); }
    const OnlineStatus& status() const override { return status_; }
    int seat() const { return given_ ? given_->seat : 0; }
    // Both seats' inputs of the confirmed ticks, from tick 0.
    Replay ConfirmedReplay() const override;
    int CurrentTick() const { return session_ ? session_->CurrentTick() : 0; }
    int ConfirmedTicks() const override { return session_ ? session_->ConfirmedTicks() : 0; }
    // Of a confirmed tick among the last Timeline::kDepth run.
    uint64_t ConfirmedHash(int tick) const { return session_->ConfirmedHash(tick); }

private:
    void Line(const char* text) override;
    void TickRan(int tick, const Game& game) override;
    void TickConfirmed(const TickRun& confirmed) override;

    int otherSeat() const { return 1 - seat(); }
    void Connect();
    void Dropped();
    void AskAnew();
    void ForgetRoom();
    void ShowRequest();
    void Receive(const Message& message);
    void Welcome(const WelcomeMessage& welcome);
    void Refused(int reason);
    void PeerInputs(const InputsMessage& inputs);
    void OwnInputsBack(const InputsMessage& inputs);
    bool RunOwnLoggedInputs();
    void FeedOtherInputs();
    void BadPeer();
    void SetPeer(int state, int secondsToReturn);
    void SetSpectators(int count);
    void RunTicks(unsigned elapsedMs, int due, int command);
    void FeedComputer();
    void SendInputs();
    void SendChecks();
    void Ping();
    void UpdateStatus();
    bool OtherWantsRematch() const;

    OnlineSettings settings_;
    News news_;
    RoomRequest request_;  // what a connection asks for until the server gives a seat
    ServerLink link_;
    int64_t now_ = 0;  // ms of the turns' time
    bool left_ = false;

    std::optional<WelcomeMessage> given_;  // the seat (its room, seed and token), once the server has given it
    OtherPlayer other_;
    int end_ = END_NONE;
    int refusal_ = 0;
    int spectators_ = 0;

    std::unique_ptr<RollbackSession> session_;
    std::optional<DesyncCheck> desync_;  // of the session
    TimeSync timeSync_;
    TickClock clock_;
    uint8_t pendingFlags_ = 0;
    bool rematchChosen_ = false;
    MatchLog log_;        // both seats' inputs: every one this side gave, the other's as far as known
    size_t sentEnd_ = 0;  // this seat's inputs below this tick are on the server
    size_t ownRun_ = 0;     // this seat's inputs below this tick are in the session
    size_t ownBack_ = 0;    // the server's log of this seat, for a seat taken back, runs to this tick
    size_t otherFed_ = 0;   // the other seat's inputs below this tick are in the session
    std::optional<ComputerPlayer> computer_;
    SoundCues cues_;
    GameSnapshot frame_;
    ConfirmedLines lines_;
    int holdMs_ = 0;
    bool holdSaid_ = false;
    int64_t lostSince_ = -1;  // while the server is lost: since when

    OnlineStatus status_;
};
