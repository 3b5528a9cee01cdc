/*
 * Builds the menu pages of online play from the match's status alone, keeping no state.
 * PageForState picks the page that comes by itself, or none, and LeavePage builds the one that
 * asks before leaving; the answer ids in their items are acted on elsewhere.
 */
#include "session/online_pages.h"

#include "online/dead_end.h"
#include "online/rematch_notice.h"

namespace {

const NoticeItem kBackItem{kBackToTheMenuItem, kBackToTheMenu};

Notice DeadEndPage(const DeadEnd& dead) {
    Notice page{.title = dead.title, .lines = {dead.advice}};
    // The computer's offer goes in first, so it stands above the way back when there is one.
    if (dead.offerComputer) page.items.push_back({kPlayOnAgainstComputer, kPlayOnAlone});
    page.items.push_back(kBackItem);
    return page;
}

// The room is given up on Back as on its item: the player has no other way out.
Notice WaitingPage(const OnlineStatus& online) {
    return {.title = kWaitingForOtherPlayer,
            .lines = {"Give them this code to join"},
            .large = online.code,
            .items = {{"Give the room up", kBackToTheMenu}},
            .backId = kBackToTheMenu};
}

Notice GameOverPage(const OnlineStatus& online) {
    Notice page{.title = "Game over", .items = {{kRematchItem, kRematch}, kBackItem}};
    // A null notice adds no line, and the page then has its title and items only.
    if (const char* rematch = RematchNotice(online)) page.lines.push_back(rematch);
    return page;
}

}  // namespace

std::optional<Notice> PageForState(const OnlineStatus& online) {
    if (online.replay) return std::nullopt;
    // Checked before waiting and game over, so a dead end wins when several hold.
    if (const std::optional<DeadEnd> dead = FindDeadEnd(online)) return DeadEndPage(*dead);
    if (WaitingForOtherPlayer(online)) return WaitingPage(online);
    // Watching, or with the computer in the other seat, there is nobody to ask for a rematch.
    const bool seatedWithOther = online.welcomed && !online.spectator && !online.computerSeat;
    if (seatedWithOther && online.gameOver) return GameOverPage(online);
    return std::nullopt;
}

// Back answers like the second item, so leaving takes a choice of the first.
Notice LeavePage(const OnlineStatus& online) {
    if (online.spectator)
        return {.title = "Stop watching?",
                .items = {{"Stop watching", kBackToTheMenu}, {"Keep watching", kStayInTheMatch}},
                .backId = kStayInTheMatch};
    return {.title = "Leave the match?",
            .items = {{"Leave the match", kBackToTheMenu}, {"Stay", kStayInTheMatch}},
            .backId = kStayInTheMatch};
}
