// What the HUD writes for a game as it stands: the scores, a chain's
// multiplier beside its player's score, and the banners; online, what the
// match waits for, the room, who you are and the round trip.
#include "hud/hud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/messages.h"
#include "render/player_colors.h"

namespace {

// One die to set sinking before the text is composed. Its chain value goes into the board cell and
// its credited player into a pending SINK event, so the HUD has to bring the two together by
// position.
struct Sinking {
    int x, y;
    // Shown as one more than the value stored: 1 reads "x2", 2 reads "x3", and 0 shows no
    // multiplier.
    int chain;
    int credited;  // the player the SINK event credits
};

// One row of the table below. The rows are filled in by position, so a field added or moved here
// shifts the values of each row.
struct Case {
    const char* what;
    int scores[2];
    bool over;
    bool paused;
    std::vector<Sinking> sinking;
    const char* expected[4];  // player 1's score, player 2's, banner, hint
};

// Composes the text straight from a game's fields, with no device or window. The multiplier stands
// on the inner side of the score, after player 1's number and before player 2's. For the chain
// values 1 and 2 credited to player 1 the highest counts, 2 + 1, which gives "12  x3", while
// player 2's die with chain 0 leaves a plain "5".
TEST(HudText, ShowsTheScoresTheMultipliersAndTheBanners) {
    // Rows with both flags set fix which banner wins: a game that is over and paused reads
    // "Paused", not the result.
    const Case cases[] = {
        {"start", {0, 0}, false, false, {}, {"0", "0", "", ""}},
        {"mid-game", {34, 21}, false, false, {}, {"34", "21", "", ""}},
        {"a first sink is no chain", {6, 0}, false, false, {{2, 2, 0, 0}, {2, 3, 0, 0}}, {"6", "0", "", ""}},
        {"the highest chain of the player's sinking dice",
         {12, 5},
         false,
         false,
         {{2, 2, 1, 0}, {2, 3, 2, 0}, {4, 4, 0, 1}},
         {"12  x3", "5", "", ""}},
        {"a chain credited to player 2 counts for player 2",
         {12, 30},
         false,
         false,
         {{2, 2, 1, 1}, {2, 3, 1, 1}},
         {"12", "x2  30", "", ""}},
        {"player 1 wins", {34, 21}, true, false, {}, {"34", "21", "Player 1 wins 34 : 21", "F2: new game"}},
        {"player 2 wins", {21, 34}, true, false, {}, {"21", "34", "Player 2 wins 21 : 34", "F2: new game"}},
        {"a draw", {21, 21}, true, false, {}, {"21", "21", "Draw 21 : 21", "F2: new game"}},
        {"paused", {3, 4}, false, true, {}, {"3", "4", "Paused", "P: resume   Esc: menu"}},
        {"paused after the end", {3, 4}, true, true, {}, {"3", "4", "Paused", "P: resume   Esc: menu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each row, so that no score, chain or event carries over from the row
        // before.
        Game game(0, 7, 2);
        game.players[0].score = c.scores[0];
        game.players[1].score = c.scores[1];
        game.gameOver = c.over;
        // Both halves are needed: the cell carries the chain value, but only the event says whose
        // it is.
        for (const Sinking& s : c.sinking) {
            game.board[s.x][s.y].state = SINKING;
            game.board[s.x][s.y].chain = s.chain;
            // The last value is the credited player. The due time of 5000 is never reached,
            // because the test doesn't call Update, so the event is still pending when the text is
            // composed.
            game.events.push_back({SINK, 5000, s.x, s.y, 0, s.credited});
        }
        // A sink that a roll cancelled leaves the chain value in a resting die.
        game.board[6][6] = Cell{OCCUPIED, 0, false, 1.0f, 4};
        // Pause is passed in as an argument here, whereas the end of the game is read from the
        // game itself.
        const HudText text = ComposeHudText(game, c.paused);
        // Made into std::string so that characters are compared; EXPECT_EQ on two C strings would
        // compare their addresses.
        EXPECT_EQ(std::string(text.score[0]), c.expected[0]);
        EXPECT_EQ(std::string(text.score[1]), c.expected[1]);
        EXPECT_EQ(std::string(text.banner), c.expected[2]);
        EXPECT_EQ(std::string(text.hint), c.expected[3]);
    }
}

// Each case changes a match in play, at its round trip of 42 ms, one way.
TEST(HudText, OnlineSaysWhatTheMatchWaitsFor) {
    // The rows come in two kinds. Some change a few fields of the match in play and keep the rest;
    // others assign a whole new OnlineStatus, which also drops the room, the link and the round
    // trip to their defaults. The two hold rows mark the edge of the threshold: at kHoldShownMs -
    // 1 there is no banner, at kHoldShownMs there is one.
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; one that
        // captured a variable would not convert to it.
        void (*change)(OnlineStatus&);
        const char* expected[3];  // banner, hint, status
    } cases[] = {
        {"in play", [](OnlineStatus&) {}, {"", "", "Room K7M2QX   You are red   42 ms"}},
        {"paused",
         [](OnlineStatus& s) { s.paused = true; },
         {"Paused", "P: resume   Esc: menu", "Room K7M2QX   You are red   42 ms"}},
        {"a hiccup", [](OnlineStatus& s) { s.holdMs = kHoldShownMs - 1; }, {"", "", "Room K7M2QX   You are red   42 ms"}},
        {"held up",
         [](OnlineStatus& s) { s.holdMs = kHoldShownMs; },
         {"Waiting for the other player", "", "Room K7M2QX   You are red   42 ms"}},
        {"connecting",
         [](OnlineStatus& s) { s = OnlineStatus{.server = "127.0.0.1:8080"}; },
         {"Connecting", "127.0.0.1:8080", ""}},
        {"joining",
         [](OnlineStatus& s) { s = OnlineStatus{.server = "h:1", .code = "K7M2QX", .host = false}; },
         {"Joining K7M2QX", "h:1", ""}},
        {"no server yet",
         [](OnlineStatus& s) { s = OnlineStatus{.server = "h:1", .link = LINK_UNREACHABLE}; },
         {"No server", "at h:1; trying again", ""}},
        {"the host alone",
         [](OnlineStatus& s) { s.peer = PEER_ABSENT, s.roundTripMs = -1; },
         {"Room K7M2QX", "Waiting for the other player", "Room K7M2QX   You are red"}},
        {"the other away",
         [](OnlineStatus& s) { s.peer = PEER_AWAY, s.peerSecondsLeft = 57, s.roundTripMs = -1; },
         {"The other player dropped out", "Waiting 57 s for them to come back", "Room K7M2QX   You are red"}},
        {"the other gone",
         [](OnlineStatus& s) { s.peer = PEER_GONE, s.end = END_PEER_LEFT; },
         {"The other player left", "F3: play on against the computer", "Room K7M2QX   You are red   42 ms"}},
        {"the server lost",
         [](OnlineStatus& s) { s.link = LINK_LOST, s.roundTripMs = -1; },
         {"Lost the server", "Trying again  F3: play on alone", "Room K7M2QX   You are red"}},
        {"the room lost",
         [](OnlineStatus& s) { s.end = END_REFUSED, s.refusal = ERR_UNKNOWN_ROOM; },
         {"The server lost the room", "F3: play on against the computer", "Room K7M2QX   You are red   42 ms"}},
        {"no such room",
         [](OnlineStatus& s) {
             // The same refusal as in "the room lost", but on a fresh status instead of a match in
             // play: there it reads as the server having lost the room, here as a room that
             // doesn't exist.
             s = OnlineStatus{.code = "K7M2QX", .host = false, .end = END_REFUSED, .refusal = ERR_UNKNOWN_ROOM};
         },
         {"No room K7M2QX", "", ""}},
        {"a room full",
         [](OnlineStatus& s) {
             // The status line comes out empty for this fresh status, so the banner is the one
             // place that names the room.
             s = OnlineStatus{.code = "K7M2QX", .host = false, .end = END_REFUSED, .refusal = ERR_ROOM_FULL};
         },
         {"Room K7M2QX is full", "", ""}},
        {"asking for a quick match",
         [](OnlineStatus& s) { s = OnlineStatus{.server = "h:1", .quick = true}; },
         {"Quick match", "Waiting for another player", ""}},
        {"waiting in its own room for a quick match",
         [](OnlineStatus& s) { s.quick = true, s.peer = PEER_ABSENT, s.roundTripMs = -1; },
         {"Quick match", "Waiting for another player", "Room K7M2QX   You are red"}},
        {"no quick match",
         [](OnlineStatus& s) { s = OnlineStatus{.quick = true, .end = END_REFUSED, .refusal = ERR_QUICK_UNAVAILABLE}; },
         {"Quick match is unavailable", "", ""}},
        {"a reason of a newer server",
         [](OnlineStatus& s) { s = OnlineStatus{.end = END_REFUSED, .refusal = 40}; },
         {"The server said no (40)", "", ""}},
        {"spectators",
         [](OnlineStatus& s) { s.spectators = 2; },
         {"", "", "Room K7M2QX   You are red   42 ms   2 watching"}},
        {"watching: the players' keys are not the spectator's",
         [](OnlineStatus& s) { s.spectator = true, s.spectators = 2, s.paused = true; },
         {"Paused", "", "Watching K7M2QX"}},
        {"watching, the server lost",
         [](OnlineStatus& s) { s.spectator = true, s.link = LINK_LOST; },
         {"Lost the server", "Trying again", "Watching K7M2QX"}},
        {"watching, not yet in",
         [](OnlineStatus& s) { s.spectator = true, s.host = false, s.welcomed = false; },
         {"Watching K7M2QX", "127.0.0.1:8080", ""}},
        {"the watched room ended",
         [](OnlineStatus& s) { s.spectator = true, s.end = END_ROOM_ENDED, s.link = LINK_CONNECTING; },
         {"", "", "Room K7M2QX ended"}},
        {"a replay", [](OnlineStatus& s) { s = OnlineStatus{.welcomed = true, .link = LINK_UP, .peer = PEER_PRESENT,
                                                              .paused = true, .replay = true}; },
         {"Paused", "", "Replay"}},
        {"the computer has the other seat",
         [](OnlineStatus& s) { s.end = END_PEER_LEFT, s.computerSeat = true, s.paused = true; },
         {"Paused", "P: resume   Esc: menu", "Room K7M2QX   You are red   offline"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row, since the change writes into it. Designated initialisers must
        // follow the order in which OnlineStatus declares its fields.
        OnlineStatus status{.server = "127.0.0.1:8080", .code = "K7M2QX", .welcomed = true, .link = LINK_UP,
                            .peer = PEER_PRESENT, .roundTripMs = 42};
        // Has to come after the baseline is filled in and before the text is composed, or the row
        // would test the plain match in play.
        c.change(status);
        Game game(0, 7, 2, 1);
        const HudText text = ComposeOnlineHudText(game, status);
        EXPECT_EQ(std::string(text.banner), c.expected[0]);
        EXPECT_EQ(std::string(text.hint), c.expected[1]);
        EXPECT_EQ(std::string(text.status), c.expected[2]);
        // No row here changes the seat, so player 2's score stays the bare number without a "You"
        // beside it.
        EXPECT_EQ(std::string(text.score[1]), "0");
    }
}

// Each case changes a match in play as player 1, in the standard colours, one way.
TEST(HudText, OnlineSaysWhoYouAre) {
    // Varies the seat, the role and the palette while the scores and the chain stay the same.
    // "You" goes on the outer side of the player's own score, before player 1's and after player
    // 2's, and is absent for a spectator, a replay or a player not yet welcomed.
    const struct {
        const char* what;
        void (*change)(OnlineStatus&);
        // Refers to one of the named palettes, which outlive the table.
        const PlayerColorPair& colours;
        const char* expected[3];  // player 1's score, player 2's, status
    } cases[] = {
        {"player 1", [](OnlineStatus&) {}, kStandardColors, {"You  34  x2", "21", "Room K7M2QX   You are red"}},
        {"player 2", [](OnlineStatus& s) { s.host = false, s.seat = 1; }, kStandardColors,
         {"34  x2", "21  You", "Room K7M2QX   You are blue"}},
        {"player 2, colour-blind", [](OnlineStatus& s) { s.seat = 1, s.roundTripMs = 42; }, kColorBlindColors,
         {"34  x2", "21  You", "Room K7M2QX   You are sky blue   42 ms"}},
        {"player 1, colour-blind, watched and offline",
         [](OnlineStatus& s) { s.computerSeat = true, s.spectators = 65535; }, kColorBlindColors,
         {"You  34  x2", "21", "Room K7M2QX   You are vermilion   offline   65535 watching"}},
        {"not yet given a seat", [](OnlineStatus& s) { s.welcomed = false; }, kStandardColors,
         {"34  x2", "21", ""}},
        {"watching", [](OnlineStatus& s) { s.spectator = true, s.seat = 1; }, kStandardColors,
         {"34  x2", "21", "Watching K7M2QX"}},
        {"a replay", [](OnlineStatus& s) { s.replay = true; }, kStandardColors, {"34  x2", "21", "Replay"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The round trip is left at its default here, so the status line has no "ms" part unless a
        // row sets one.
        OnlineStatus status{.server = "127.0.0.1:8080", .code = "K7M2QX", .welcomed = true, .link = LINK_UP,
                            .peer = PEER_PRESENT};
        c.change(status);
        // ComposeOnlineHudText takes no palette, so the colour names in the status line can only
        // follow this global. It must be set before the text is composed.
        g_playerColors = c.colours;
        Game game(0, 7, 2, 1);
        game.players[0].score = 34;
        game.players[1].score = 21;
        // One sinking die with chain 1, credited to player 1, puts "x2" beside the 34 in each row.
        // This shows that the multiplier belongs to the credited player, whichever seat is one's
        // own.
        game.board[2][2].state = SINKING;
        game.board[2][2].chain = 1;
        game.events.push_back({SINK, 5000, 2, 2, 0, 0});
        const HudText text = ComposeOnlineHudText(game, status);
        EXPECT_EQ(std::string(text.score[0]), c.expected[0]);
        EXPECT_EQ(std::string(text.score[1]), c.expected[1]);
        EXPECT_EQ(std::string(text.status), c.expected[2]);
    }
    // The palette outlives this test, and the other online test expects "You are red". Setting it
    // back keeps that true whatever order the tests run in and whichever palette the last row
    // uses.
    g_playerColors = kStandardColors;
}

}  // namespace
