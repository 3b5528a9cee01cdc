// The pages of online play in the menu (menu/notice.h), from where the match
// stands: the session shows them (session/online_notices.h) and acts on
// their answers, these ids.
#pragma once

#include <optional>

#include "menu/notice.h"
#include "online/status.h"

enum OnlinePageAnswer {
    kBackToTheMenu = 1,  // the mode ends, the room left, and the main menu shows
    kStayInTheMatch,
    kPlayOnAlone,        // the other seat to the computer
    kRematch,
};

constexpr char kRematchItem[] = "Rematch";
constexpr char kBackToTheMenuItem[] = "Back to the menu";

// The page the match's state calls for by itself: a room of one's own that
// nobody has joined yet, a dead end (online/dead_end.h), a game over with
// its rematch. None while play goes on, and for a replay.
std::optional<Notice> PageForState(const OnlineStatus& online);

// What Esc asks in a seat (leave the match, or stay) and watching (stop
// watching, or keep on).
Notice LeavePage(const OnlineStatus& online);
