// Where a mode of play online goes, from a server's text as the command line
// or the settings give it.
#pragma once

#include <string>

#include "online/match.h"

// The address in `text`, which the command line or the menu has checked.
ServerAddress ServerAt(const std::string& text);

// A seat: in the room of `join`, or a room made (kNoRoomCode), or a quick match.
OnlineSettings SeatSettings(const std::string& server, RoomCode join, bool quick, int level);
