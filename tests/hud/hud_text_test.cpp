// What the HUD writes for a game as it stands: the scores, a chain's
// multiplier beside its player's score, and the banners.
#include "hud/hud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Sinking {
    int x, y;
    int chain;
    int credited;  // the player the SINK event credits
};

struct Case {
    const char* what;
    int scores[2];
    bool over;
    bool paused;
    std::vector<Sinking> sinking;
    const char* expected[4];  // player 1's score, player 2's, banner, hint
};

TEST(HudText, ShowsTheScoresTheMultipliersAndTheBanners) {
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
        {"paused", {3, 4}, false, true, {}, {"3", "4", "Paused", "P: resume"}},
        {"paused after the end", {3, 4}, true, true, {}, {"3", "4", "Paused", "P: resume"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game(0, 7, 2);
        game.players[0].score = c.scores[0];
        game.players[1].score = c.scores[1];
        game.gameOver = c.over;
        for (const Sinking& s : c.sinking) {
            game.board[s.x][s.y].state = SINKING;
            game.board[s.x][s.y].chain = s.chain;
            game.events.push_back({SINK, 5000, s.x, s.y, 0, s.credited});
        }
        // A sink that a roll cancelled leaves the chain value in a resting die.
        game.board[6][6] = Cell{OCCUPIED, 0, false, 1.0f, 4};
        const HudText text = ComposeHudText(game, c.paused);
        EXPECT_EQ(std::string(text.score[0]), c.expected[0]);
        EXPECT_EQ(std::string(text.score[1]), c.expected[1]);
        EXPECT_EQ(std::string(text.banner), c.expected[2]);
        EXPECT_EQ(std::string(text.hint), c.expected[3]);
    }
}

}  // namespace
