#include "session/watching_room.h"

#include "game/constants.h"
#include "rollback/timeline.h"

namespace {

OnlineSettings Watch(ServerAddress server, RoomCode room) {
    OnlineSettings settings;
    settings.server = std::move(server);
    settings.join = room;
    settings.watch = true;
    return settings;
}

}  // namespace

WatchingRoom::WatchingRoom(ServerAddress server, RoomCode room, std::string replayPath)
    : match_(Watch(std::move(server), room)), frame_(0, kBoardSize, Timeline::kPlayers), replay_(std::move(replayPath)) {}

void WatchingRoom::TakeTurn() {
    // A spectator has no seat to steer.
    match_.Turn(timer_.Elapsed(), NONE);
    if (match_.status().end == END_ROOM_ENDED) replay_.Save(match_);
    replay_.Keep(match_);
    if (match_.started()) match_.Present(frame_);
}

void WatchingRoom::End() {
    match_.Leave();
    replay_.Save(match_);
}
