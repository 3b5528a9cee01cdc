#include "session/current_mode.h"
#include "session/mode_switches.h"
#include "session/watching_room.h"

void StartWatching(ServerAddress server, RoomCode room, std::string replayPath) {
    SwitchMode([&] { return std::make_unique<WatchingRoom>(std::move(server), room, std::move(replayPath)); });
}
