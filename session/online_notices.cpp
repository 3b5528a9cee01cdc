/*
 * Compares, turn by turn, the page the match calls for with the one last called for, and touches
 * the menu's notice only on a change. Esc asks for a page at once, and an answer acts on the menu
 * or on the current mode.
 */
#include "session/online_notices.h"

#include <optional>

#include "session/current_mode.h"
#include "session/in_game_menu.h"
#include "session/mode_switches.h"
#include "session/online_pages.h"
#include "session/online_seat.h"
#include "session/session.h"

namespace {

// What the state called for at the last turn, shown or not.
std::optional<Notice> g_called;

std::optional<Notice> CalledFor() {
    const OnlineStatus* online = OnlineStatusNow();
    return online ? PageForState(*online) : std::nullopt;
}

void BackToTheMainMenu() {
    StartLocalGame(FirstGameSeed());
    OpenMenu(false);
}

}  // namespace

void ShowOnlinePages() {
    std::optional<Notice> called = CalledFor();
    // While the state stays the same nothing is touched, so a leave page opened by Esc stays up
    // too.
    if (called == g_called) return;
    // Recorded even when the menu has not been seen, so the page held back does not pop up later
    // in the same state.
    g_called = called;
    Menu& menu = SessionMenu();
    if (!called)
        menu.CloseNotice();
    else if (MenuSeen() || menu.NoticeShown())
        menu.ShowNotice(*called);
}

bool ShowOnlinePageOnEscape() {
    const OnlineStatus* online = OnlineStatusNow();
    if (!online || online->replay) return false;
    SessionMenu().ShowNotice(CalledFor().value_or(LeavePage(*online)));
    return true;
}

void AnswerOnlinePage(int answer) {
    // Null when the current mode is not an online seat, as while watching.
    auto* seat = dynamic_cast<OnlineSeat*>(g_currentMode.get());
    switch (answer) {
        case kBackToTheMenu:
            BackToTheMainMenu();
            break;
        case kStayInTheMatch:
            SessionMenu().CloseNotice();
            break;
        case kPlayOnAlone:
            if (seat) seat->PlayOnAgainstComputer();
            SessionMenu().CloseNotice();
            break;
        case kRematch:
            if (seat) seat->ChooseRematch();
            break;
    }
}
