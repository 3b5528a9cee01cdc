#include "session/seat_settings.h"

ServerAddress ServerAt(const std::string& text) {
    ServerAddress server;
    ParseServerAddress(text, &server);
    return server;
}

OnlineSettings SeatSettings(const std::string& server, RoomCode join, bool quick, int level) {
    OnlineSettings settings;
    settings.server = ServerAt(server);
    settings.join = join;
    settings.quick = quick;
    settings.computerLevel = level;
    return settings;
}
