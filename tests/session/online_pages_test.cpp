// Which page of online play the match's state calls for, and what Esc asks.
#include "session/online_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "online/dead_end.h"

namespace {

// A match in play, which each case changes one way.
OnlineStatus InPlay() {
    return {.server = "h:1", .code = "K7M2QX", .welcomed = true, .link = LINK_UP, .peer = PEER_PRESENT};
}

// A page as one line: the title, its lines and code, each item with its
// answer, and Back's answer.
std::string Described(const std::optional<Notice>& page) {
    // A state that calls for no page has a text of its own, so the table can expect it like any
    // page.
    if (!page) return "no page";
    std::string text = page->title;
    for (const std::string& line : page->lines)
        text += " / " + line;
    // The code is added in brackets only when the page shows one, as in "... to join [K7M2QX] |
    // Give the room up -> 1".
    if (!page->large.empty()) text += " [" + page->large + "]";
    for (const NoticeItem& item : page->items)
        text += " | " + item.text + " -> " + std::to_string(item.id);
    // Answers appear as plain numbers, so the table pins their values: 1 leaves, 2 stays, 3 plays
    // on against the computer and 4 asks for a rematch. Changing an id makes these rows fail.
    return text + " | back -> " + std::to_string(page->backId);
}

constexpr char kBack[] = " | Back to the menu -> 1";
// No item in these tables answers -1, so Back on such a page chooses nothing that an item offers.
constexpr char kBackDismisses[] = " | back -> -1";
const std::string kPlayOn = std::string(" | ") + kPlayOnAgainstComputer + " -> 3";
const std::string kComputerTakesOver = " / The computer can take the other seat, and the game goes on here";
const std::string kGameOver = "Game over";
const std::string kRematchOrBack = std::string(" | Rematch -> 4") + kBack + kBackDismisses;

TEST(OnlinePages, EachStateOfInterestCallsForItsPage) {
    // The order of concerns shows in the rows that combine states: a seated computer, a spectator
    // at game over and a replay get no page even where the game is over or the other player has
    // left. The waiting page is the one whose Back answers 1 like its item, so it gives the room
    // up instead of just closing. The lost-server row uses exactly kSeatKeptSeconds * 1000 ms, so
    // the limit itself already counts as past.
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas in the rows cannot capture anything and work
        // only on the status passed in.
        void (*change)(OnlineStatus&);
        std::string page;
    } cases[] = {
        {"in play", [](OnlineStatus&) {}, "no page"},
        {"connecting", [](OnlineStatus& s) { s = OnlineStatus{.server = "h:1"}; }, "no page"},
        {"the host alone in the room", [](OnlineStatus& s) { s.peer = PEER_ABSENT; },
         "Waiting for the other player / Give them this code to join [K7M2QX] | Give the room up -> 1"
         " | back -> 1"},
        {"the other player left", [](OnlineStatus& s) { s.end = END_PEER_LEFT; },
         "The other player left" + kComputerTakesOver + kPlayOn + kBack + kBackDismisses},
        {"the other program went wrong", [](OnlineStatus& s) { s.end = END_BAD_PEER; },
         "The other program went wrong" + kComputerTakesOver + kPlayOn + kBack + kBackDismisses},
        {"the server lost past the seat's time",
         [](OnlineStatus& s) { s.link = LINK_LOST, s.lostMs = kSeatKeptSeconds * 1000; },
         "Lost the server / Still trying, but the seat there will have gone by now" + kPlayOn + kBack +
             kBackDismisses},
        {"a room full, no game to play on",
         [](OnlineStatus& s) {
             // The whole status is replaced here, not adjusted: nothing of the match in play
             // remains, and the page accordingly offers no playing on against the computer.
             s = OnlineStatus{.code = "K7M2QX", .host = false, .end = END_REFUSED, .refusal = ERR_ROOM_FULL};
         },
         std::string("Room K7M2QX is full / Two players are in it already: make a room of your own, or watch"
                     " this one") +
             kBack + kBackDismisses},
        {"watching, the room ended", [](OnlineStatus& s) { s.spectator = true, s.end = END_ROOM_ENDED; },
         std::string("Room K7M2QX ended / Both players have left it") + kBack + kBackDismisses},
        {"no server", [](OnlineStatus& s) { s = OnlineStatus{.server = "h:1", .link = LINK_UNREACHABLE}; },
         std::string("No server / Nothing answers at h:1; still trying") + kBack + kBackDismisses},
        {"game over, no rematch asked", [](OnlineStatus& s) { s.gameOver = true; }, kGameOver + kRematchOrBack},
        {"game over, a rematch chosen here", [](OnlineStatus& s) { s.gameOver = s.rematchChosen = true; },
         kGameOver + " / Waiting for the other player to choose Rematch" + kRematchOrBack},
        {"game over, the other wants a rematch",
         [](OnlineStatus& s) { s.gameOver = s.otherWantsRematch = true; },
         kGameOver + " / The other player wants a rematch" + kRematchOrBack},
        {"game over against the computer", [](OnlineStatus& s) { s.gameOver = s.computerSeat = true; },
         "no page"},
        {"the other left, the computer seated",
         [](OnlineStatus& s) { s.end = END_PEER_LEFT, s.computerSeat = true; }, "no page"},
        {"watching, game over", [](OnlineStatus& s) { s.gameOver = s.spectator = true; }, "no page"},
        {"a replay at its end", [](OnlineStatus& s) { s.replay = s.gameOver = true, s.end = END_PEER_LEFT; },
         "no page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh for each row, so that one row's changes do not pile up on the next.
        OnlineStatus status = InPlay();
        c.change(status);
        EXPECT_EQ(Described(PageForState(status)), c.page);
    }
}

// Back gives the same answer as the staying item, 2, for both kinds of viewer, so leaving takes a
// deliberate choice of the first item.
TEST(OnlinePages, EscAsksASeatToLeaveAndASpectatorToStopWatchingBackStaying) {
    OnlineStatus seat = InPlay();
    EXPECT_EQ(Described(LeavePage(seat)),
              "Leave the match? | Leave the match -> 1 | Stay -> 2 | back -> 2");
    OnlineStatus watching = InPlay();
    // This flag is the only difference from the seat above; it changes the wording, while the
    // answers stay 1 and 2, so the code acting on them needs no case for spectators.
    watching.spectator = true;
    EXPECT_EQ(Described(LeavePage(watching)),
              "Stop watching? | Stop watching -> 1 | Keep watching -> 2 | back -> 2");
}

}  // namespace
