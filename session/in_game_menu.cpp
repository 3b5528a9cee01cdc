/*
 * Turns keys, pointer moves, wheel turns and pastes into commands that all pass through
 * TakeMenuCommand to one Menu. Changed settings are kept and applied there at once, and resuming
 * tells the mode directly. Any other choice waits in g_pendingChoice until RunMenuChoice starts a
 * mode, answers a notice or quits.
 */
#include "session/in_game_menu.h"

#include <cstdlib>
#include <optional>

#include "app/globals.h"
#include "platform/clipboard.h"
#include "platform/own_window.h"
#include "protocol/overloaded.h"
#include "protocol/room_code.h"
#include "session/apply_settings.h"
#include "session/current_mode.h"
#include "session/default_replay_path.h"
#include "session/kept_settings.h"
#include "session/menu_keys.h"
#include "session/mode_switches.h"
#include "session/online_notices.h"
#include "session/saved_replays.h"
#include "session/seat_settings.h"
#include "session/session.h"

namespace {

// Holds one choice at most; a second made before the next turn replaces the first.
std::optional<MenuChoice> g_pendingChoice;
bool g_menuSeen = false;

std::unique_ptr<ReplayShelf> OpenShelf() {
    return std::make_unique<SavedReplays>(ReplayFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
}

void ShowOverMode(bool shown) {
    // The menu can be open with no mode behind it, and then there is nobody to tell.
    if (g_currentMode) g_currentMode->OnMenu(shown);
}

void KeepAndApply(const Settings& settings) {
    g_settings = settings;
    KeepSettings(settings);
    ApplySettings(settings);
}

// The players at this keyboard, and player 2 on the computer or not.
void PlayHere(bool computer) {
    // Both flags are set before the game starts, because LocalGame seats its computer players from
    // them when constructed, and F3 may have flipped the second in an earlier game.
    g_options.computer[0] = false;
    g_options.computer[1] = computer;
    StartLocalGame(FirstGameSeed());
}

void PlayOnline(RoomCode join, bool quick) {
    StartOnline(SeatSettings(OnlineServer(), join, quick, g_settings.computerLevel), {false, false},
                g_options.saveReplay);
}

void TakeMenuCommand(const MenuCommand& command) {
    Menu& menu = SessionMenu();
    MenuResult result = menu.Take(command);
    if (result.settingsChanged) KeepAndApply(menu.settings());
    if (std::holds_alternative<ResumeGame>(result.choice))
        ShowOverMode(false);
    else if (!std::holds_alternative<MenuStays>(result.choice))
        g_pendingChoice = std::move(result.choice);
}

void TakeKey(WPARAM vk, bool types) {
    const Menu& menu = SessionMenu();
    const std::optional<MenuCommand> command =
        MenuCommandForKey(vk, types && menu.TakesText(), menu.WaitsForKey());
    if (command) TakeMenuCommand(*command);
}

}  // namespace

Menu& SessionMenu() {
    // Built once, at the first call, so g_settings must be loaded before anything asks for the
    // menu.
    static Menu menu(g_settings, {.quit = ProgramOwnsItsWindow(), .fullScreen = ProgramOwnsItsWindow()},
                     OpenShelf);
    return menu;
}

bool MenuShown() {
    return SessionMenu().open();
}

bool MenuSeen() {
    return g_menuSeen;
}

void OpenMenu(bool resume) {
    g_menuSeen = true;
    SessionMenu().Open(resume);
    ShowOverMode(true);
}

void TakeMenuKey(WPARAM vk) {
    // With Control held a key does not type, so the V of Ctrl+V stays out of the text.
    TakeKey(vk, !g_keys[VK_CONTROL]);
}

void TakeMenuPadKey(WPARAM vk) {
    TakeKey(vk, false);
}

void MovePointerOverMenu(POINT at, int item) {
    // Followed even while the menu is hidden, so that opening it under a resting pointer does not
    // move the selection. The first report only sets the starting point.
    static std::optional<POINT> last;
    const bool moved = last && (last->x != at.x || last->y != at.y);
    last = at;
    if (moved && MenuShown()) TakeMenuCommand(HoverOverItem{item});
}

void ClickMenuItem(int item) {
    if (MenuShown()) TakeMenuCommand(PointAtItem{item});
}

void TurnMenuWheel(int delta) {
    // Wheel movement short of a full notch, carried to the next call. With a WHEEL_DELTA of 120,
    // three turns of 50 make 150: one notch is spent and 30 stays. Division rounds towards zero,
    // so turning the other way works alike.
    static int unspent = 0;
    if (!MenuShown()) return;
    unspent += delta;
    const int notches = unspent / WHEEL_DELTA;
    unspent -= notches * WHEEL_DELTA;
    if (notches != 0) TakeMenuCommand(ScrollBy{-notches});
}

void PasteIntoMenu() {
    // Asked first, so the clipboard is read only for a page that takes text.
    if (!SessionMenu().TakesText()) return;
    const std::string text = ReadPastedText();
    TakeMenuCommand(PastedText{text});
}

void RunMenuChoice() {
    if (!g_pendingChoice) return;
    const MenuChoice choice = std::move(*g_pendingChoice);
    // Moving the value out leaves the optional engaged, so it is reset here, before the choice
    // acts; otherwise the same choice would run again next turn.
    g_pendingChoice.reset();
    std::visit(Overloaded{
                   [](const PlayTwoPlayers&) { PlayHere(false); },
                   [](const PlayComputer& chosen) {
                       g_options.level = chosen.level;
                       PlayHere(true);
                   },
                   [](const PlayQuickMatch&) { PlayOnline(kNoRoomCode, true); },
                   [](const HostGame&) { PlayOnline(kNoRoomCode, false); },
                   [](const JoinGame& join) { PlayOnline(join.code, false); },
                   [](const WatchGame& watch) {
                       StartWatching(ServerAt(OnlineServer()), watch.code, g_options.saveReplay);
                   },
                   // It has said why on standard error; the menu is where the player was.
                   [](const PlayReplay& replay) {
                       if (!StartReplay(replay.path.c_str())) OpenMenu(true);
                   },
                   [](const QuitProgram&) { PostQuitMessage(0); },
                   [](const NoticeAnswer& answer) { AnswerOnlinePage(answer.id); },
                   [](const auto&) {},
               },
               choice);
}
