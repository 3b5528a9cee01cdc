/*
 * Each turn passes the match the real time since the last one, keeps the replay up to date,
 * presents the match into frame_ once it has started, and gives its status to the page's news.
 */
#include "session/watching_room.h"

#include "game/constants.h"
#include "rollback/timeline.h"

WatchingRoom::WatchingRoom(ServerAddress server, RoomCode room, std::string replayPath)
    : match_({.server = std::move(server), .room = room, .gameLog = nullptr, .say = nullptr}),
      frame_(0, kBoardSize, Timeline::kPlayers),
      replay_(std::move(replayPath)) {}

void WatchingRoom::TakeTurn() {
    match_.Turn(timer_.Elapsed());
    if (match_.status().end == END_ROOM_ENDED) replay_.Save(match_);
    replay_.Keep(match_);
    if (match_.started()) match_.Present(frame_);
    page_.Update(match_.status());
}

void WatchingRoom::End() {
    match_.Leave();
    replay_.Save(match_);
}
