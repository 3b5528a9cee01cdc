// What the session must do after a command to the menu.
#pragma once

#include <string>
#include <variant>

#include "protocol/messages.h"

struct MenuStays {};       // nothing: the menu stays open
struct ResumeGame {};      // close the menu; the game under it goes on
struct PlayTwoPlayers {};  // a game at this keyboard
struct PlayComputer {      // player 2 on the computer
    int level;
};
struct PlayQuickMatch {};
struct HostGame {};
struct JoinGame {
    RoomCode code;
};
struct WatchGame {
    RoomCode code;
};
struct PlayReplay {
    std::string path;
};
struct QuitProgram {};
// An item of a notice page (menu/notice.h) was chosen, or the page was left.
struct NoticeAnswer {
    int id;
};

using MenuChoice = std::variant<MenuStays, ResumeGame, PlayTwoPlayers, PlayComputer, PlayQuickMatch, HostGame,
                                JoinGame, WatchGame, PlayReplay, QuitProgram, NoticeAnswer>;

struct MenuResult {
    MenuChoice choice;
    // Menu::settings() changed: the session keeps and applies them.
    bool settingsChanged = false;
};
