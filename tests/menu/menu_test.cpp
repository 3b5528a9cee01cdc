/*
 * Drives a Menu with lists of commands, as keys, pointer, wheel, typing and pasting would, and
 * checks the view and the result that come out. MenuFixture opens the menu on its main page over
 * an empty replay shelf and passes each command to Take, so a test reaches another page by walking
 * there. Most tests are tables whose cases each build a new fixture, because settings, mark and
 * scroll position carry over from one Run to the next. The last test also checks the line wrapping
 * on its own, before a notice uses it.
 */
#include "menu/menu.h"
#include "menu/wrapped_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/code_page.h"

namespace {

// Short names, so that a case's commands read as a row of key presses; they stand in the same
// lists as the pointer, text and scroll commands.
constexpr MenuKey kUp = MenuKey::up, kDown = MenuKey::down, kLeft = MenuKey::left, kRight = MenuKey::right,
                  kChoose = MenuKey::choose, kBack = MenuKey::back, kErase = MenuKey::erase;

// With a count of zero the replays page has nothing to mark, which one navigation case relies on.
// The empty label and path only complete the interface.
class NoReplays final : public ReplayShelf {
public:
    int count() const override { return 0; }
    std::string Label(int) override { return ""; }
    std::string Path(int) const override { return ""; }
};

// A menu opened on the main page, taking commands in turn; the last result kept.
struct MenuFixture {
    // Opens the menu at once, so a test's first command already acts on the main page. With
    // resume, "Resume" is put before the other items and shifts their numbers by one.
    explicit MenuFixture(bool resume = false, Settings settings = {})
        : menu(settings, {}, [] { return std::make_unique<NoReplays>(); }) {
        menu.Open(resume);
    }
    // Returns the result of the last command only. With no commands it returns what was kept
    // before, at first a default result, which the cases without commands expect to be MenuStays.
    MenuResult Run(const std::vector<MenuCommand>& commands) {
        for (const MenuCommand& command : commands) {
            last = menu.Take(command);
            changed = changed || last.settingsChanged;
        }
        return last;
    }
    // A negative index means that no item is marked, as on an empty page. The index counts from
    // the list's start, not from the first row shown.
    std::string Chosen() const {
        const MenuView view = menu.View();
        return view.chosen < 0 ? "" : view.items[view.chosen];
    }
    // Gives the first line alone, and an empty string when the page has none, so a table can write
    // "no message" as "".
    std::string Line() const {
        const MenuView view = menu.View();
        return view.lines.empty() ? "" : view.lines.front();
    }

    Menu menu;
    MenuResult last;
    // Gathers over all the commands, since last is overwritten by each one: a change followed by a
    // command that changes nothing still counts.
    bool changed = false;
};

TEST(MenuNavigation, MovesGoesBackAndChooses) {
    struct Case {
        const char* name;
        bool resume;
        std::vector<MenuCommand> commands;
        std::string title;   // empty: the menu has closed
        std::string chosen;  // the marked item on the page left open
        // Only the kind of choice is compared, so PlayComputer{} here stands for any level.
        MenuChoice choice;
    };
    // The main page runs Two players, Play the computer, Online, Replays, Settings, Quit, numbered
    // from 0: two downs or PointAtItem{2} reach Online. The level starts at 2, so of two rights
    // the second changes nothing, and neither do the lefts after level 1.
    const Case cases[] = {
        {"opens on the first item", false, {}, "Rolvo", "Two players", MenuStays{}},
        {"a game under it comes first", true, {}, "Rolvo", "Resume", MenuStays{}},
        {"down and up again", false, {kDown, kDown, kUp}, "Rolvo", "Play the computer: level 2", MenuStays{}},
        {"up from the first wraps to the last", false, {kUp}, "Rolvo", "Quit", MenuStays{}},
        {"right raises the computer's level",
         false,
         {kDown, kRight, kRight},
         "Rolvo",
         "Play the computer: level 3",
         MenuStays{}},
        {"left stops at the lowest",
         false,
         {kDown, kLeft, kLeft, kLeft},
         "Rolvo",
         "Play the computer: level 1",
         MenuStays{}},
        {"two players starts a game", false, {kChoose}, "", "", PlayTwoPlayers{}},
        {"the computer at its level", false, {kDown, kLeft, kChoose}, "", "", PlayComputer{}},
        {"resume goes back to the game", true, {kChoose}, "", "", ResumeGame{}},
        {"back on the main page resumes", true, {kBack}, "", "", ResumeGame{}},
        {"back without a game stays", false, {kBack}, "Rolvo", "Two players", MenuStays{}},
        {"online opens its page", false, {kDown, kDown, kChoose}, "Online", "Quick match", MenuStays{}},
        {"back goes up one page",
         false,
         {kDown, kDown, kChoose, kDown, kBack},
         "Rolvo",
         "Online",
         MenuStays{}},
        {"host a game", false, {kDown, kDown, kChoose, kDown, kChoose}, "", "", HostGame{}},
        {"a pointer chooses the item under it",
         false,
         {PointAtItem{2}},
         "Online",
         "Quick match",
         MenuStays{}},
        {"a pointer off the items does nothing",
         false,
         {PointAtItem{9}},
         "Rolvo",
         "Two players",
         MenuStays{}},
        {"quit", false, {kUp, kChoose}, "", "", QuitProgram{}},
        {"an empty replays page has no item",
         false,
         {kDown, kDown, kDown, kChoose},
         "Replays",
         "",
         MenuStays{}},
    };
    for (const Case& c : cases) {
        MenuFixture f(c.resume);
        const MenuResult result = f.Run(c.commands);
        EXPECT_EQ(f.menu.View().title, c.title) << c.name;
        EXPECT_EQ(f.Chosen(), c.chosen) << c.name;
        EXPECT_EQ(result.choice.index(), c.choice.index()) << c.name;
    }
}

TEST(MenuNavigation, TheComputersLevelIsKeptAndPlayed) {
    MenuFixture f;
    // The result is that of kLeft, the last command: the level goes from 2 to 1. The mark stays on
    // the item, so the kChoose below starts a game at that level.
    EXPECT_TRUE(f.Run({kDown, kLeft}).settingsChanged);
    EXPECT_EQ(f.menu.settings().computerLevel, 1);
    const MenuResult result = f.Run({kChoose});
    ASSERT_TRUE(std::holds_alternative<PlayComputer>(result.choice));
    EXPECT_EQ(std::get<PlayComputer>(result.choice).level, 1);
}

TEST(MenuNavigation, NoQuitWhereTheProgramCannotEndItself) {
    // Built without the fixture, which leaves the second argument at its defaults. Without Quit,
    // Settings becomes the last item.
    Menu menu({}, {.quit = false, .fullScreen = false}, [] { return std::make_unique<NoReplays>(); });
    menu.Open(false);
    const MenuView view = menu.View();
    EXPECT_EQ(view.items.back(), "Settings");
}

TEST(MenuNavigation, AListLongerThanTheScreenScrollsWithTheChosenItemShown) {
    MenuFixture f;
    f.menu.SetRowsShown(3);
    f.Run({kDown, kDown, kDown, kDown, kChoose});  // Settings: twelve items or more
    EXPECT_EQ(f.menu.View().top, 0);
    // The mark goes to item 3. Three rows from 0 show items 0 to 2, so the list moves by just one
    // row.
    f.Run({kDown, kDown, kDown});
    EXPECT_EQ(f.menu.View().top, 1) << "the fourth item is shown at the bottom";
    // From 1 the list moves to 6 and shows items 6 to 8. The mark, left behind at 3, has to come
    // along.
    f.Run({ScrollBy{5}});
    EXPECT_EQ(f.menu.View().top, 6);
    EXPECT_EQ(f.Chosen(), "Player 2 Left: A") << "the chosen item scrolled into the rows shown";
    // The view's items keep their place in the whole list, so items[0] is still the first item,
    // now above the rows shown and left empty.
    EXPECT_EQ(f.menu.View().items[0], "") << "rows not shown are not asked for their text";
    // Far more than there is to scroll back: the top stops at 0 and does not go negative.
    f.Run({ScrollBy{-100}});
    EXPECT_EQ(f.menu.View().top, 0);
}

TEST(MenuCodes, TypingARoomCode) {
    struct Case {
        const char* name;
        std::string kept;  // Settings::roomCode
        std::vector<MenuCommand> commands;
        std::string shown;
        std::string line;
    };
    // The paste is cut to the limit before its blanks are skipped, so the code behind them is
    // lost. Skipping first would show ABCDEF.
    const std::string blanksFirst = std::string(kPasteLimit, ' ') + "ABCDEF";
    const Case cases[] = {
        {"capitals and digits", "", {TypedChar{'K'}, TypedChar{'7'}}, "K7", ""},
        {"small letters in capitals", "", {TypedChar{'k'}, TypedChar{'m'}}, "KM", ""},
        {"look-alikes refused with a word", "", {TypedChar{'A'}, TypedChar{'0'}}, "A", kNoLookAlikes},
        {"small o and i are look-alikes too", "", {TypedChar{'o'}, TypedChar{'i'}}, "", kNoLookAlikes},
        {"other characters ignored", "", {TypedChar{'-'}, TypedChar{'#'}, TypedChar{'Z'}}, "Z", ""},
        {"six at most", "", {PastedText{"2345678"}, TypedChar{'9'}}, "234567", ""},
        {"erase takes the last back", "", {TypedChar{'A'}, TypedChar{'B'}, kErase}, "A", ""},
        {"the kept code offered", "K7M2QX", {}, "K7M2QX", ""},
        {"a kept code that is none is not", "K7M2Q0", {}, "", ""},
        {"a paste replaces, blanks skipped", "K7M2QX", {PastedText{" k7m 2qx\t"}}, "K7M2QX", ""},
        {"a paste is cut", "", {PastedText{blanksFirst}}, "", ""},
        {"enter on a short code", "", {TypedChar{'A'}, kChoose}, "A", "A code has six characters"},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.roomCode = c.kept;
        MenuFixture f(false, settings);
        f.Run({kDown, kDown, kChoose, kDown, kDown, kChoose});  // Online, Join a game
        // Stops here if the walk ended on another page, where the commands would mean something
        // else.
        ASSERT_EQ(f.menu.View().title, "Join a game");
        EXPECT_TRUE(f.menu.TakesText());
        f.Run(c.commands);
        // The code typed so far is the view's large text. A refused character leaves it as it was
        // and at most adds a line.
        EXPECT_EQ(f.menu.View().large, c.shown) << c.name;
        EXPECT_EQ(f.Line(), c.line) << c.name;
    }
}

TEST(MenuCodes, AWholeCodeJoinsAndIsKept) {
    MenuFixture f;
    // On the Online page kUp wraps to the last item, which asks for a code to watch. The paste
    // also moves the mark off the grid, so the last kChoose takes the code and doesn't enter a
    // character.
    const MenuResult result = f.Run({kDown, kDown, kChoose, kUp, kChoose, PastedText{"k7m2qx"}, kChoose});
    ASSERT_TRUE(std::holds_alternative<WatchGame>(result.choice));
    // The length is given, so the code needs no terminating zero.
    EXPECT_EQ(std::string(std::get<WatchGame>(result.choice).code.data(), 6), "K7M2QX");
    EXPECT_TRUE(result.settingsChanged);
    EXPECT_EQ(f.menu.settings().roomCode, "K7M2QX");
    EXPECT_FALSE(f.menu.open());
}

// The alphabet's grid, as the picker shows it, eight to a row:
//   2 3 4 5 6 7 8 9 / A B C D E F G H / J K L M N P Q R / S T U V W X Y Z / Erase Join
TEST(MenuCodes, ThePickerTypesACodeWithTheArrowsOrAPointer) {
    struct Case {
        const char* name;
        std::string kept;
        std::vector<MenuCommand> commands;
        std::string shown;
        std::string chosen;
    };
    // Parentheses, for six copies of kChoose: the mark stays on "2" until the sixth character
    // moves it to Join.
    const std::vector<MenuCommand> six(6, kChoose);
    const Case cases[] = {
        {"choose enters the marked character", "", {kChoose}, "2", "2"},
        {"right and down move over the grid", "", {kRight, kDown, kChoose}, "B", "B"},
        {"left from a row's first wraps to its last", "", {kLeft, kChoose}, "9", "9"},
        {"up from the left half reaches Erase", "", {kChoose, kChoose, kUp, kChoose}, "2", kEraseItem},
        {"up from the right half reaches Join", "", {kLeft, kUp}, "", "Join"},
        {"down from Join lands under its middle", "", {kLeft, kUp, kDown}, "", "8"},
        {"a pointer enters the character it is at", "", {PointAtItem{10}, PointAtItem{17}}, "CK", "K"},
        {"a pointer over a character only marks it", "", {HoverOverItem{25}}, "", "T"},
        {"off the grid a pointer does nothing", "", {HoverOverItem{34}, PointAtItem{-1}}, "", "2"},
        {"the sixth character marks Join", "", six, "222222", "Join"},
        {"typing marks Join, so that Enter takes the code", "", {TypedChar{'A'}}, "A", "Join"},
        {"a paste marks Join", "", {PastedText{"k7"}}, "K7", "Join"},
        {"a kept code marks Join", "K7M2QX", {}, "K7M2QX", "Join"},
        {"Erase", "K7M2QX", {PointAtItem{32}}, "K7M2Q", kEraseItem},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.roomCode = c.kept;
        MenuFixture f(false, settings);
        f.Run({kDown, kDown, kChoose, kDown, kDown, kChoose});  // Online, Join a game
        f.Run(c.commands);
        EXPECT_EQ(f.menu.View().large, c.shown) << c.name;
        EXPECT_EQ(f.Chosen(), c.chosen) << c.name;
        EXPECT_EQ(f.menu.View().columns, kPickerColumns) << c.name;
    }
}

TEST(MenuCodes, APickedCodeJoinsAndTheGridScrollsToTheMark) {
    MenuFixture f;
    // Two of the grid's five rows, so that moving the mark has to scroll it.
    f.menu.SetRowsShown(2);
    f.Run({kDown, kDown, kChoose, kDown, kDown, kChoose});
    EXPECT_EQ(f.menu.View().top, 0);
    // K 7 M 2 Q X by the pointer: the rows shown follow it.
    f.Run({PointAtItem{17}, PointAtItem{5}});
    // From 5, two downs give 13 and 21, and two lefts give 19, the M. The view's top counts items,
    // so showing the second and third rows makes it 8.
    f.Run({kDown, kDown, kLeft, kLeft, kChoose});  // 7 to M, on the third row
    EXPECT_EQ(f.menu.View().top, kPickerColumns) << "the third row shown at the bottom";
    // One step is a whole row of the grid: the top goes from 8 to 0, not to 7.
    f.Run({ScrollBy{-1}});
    EXPECT_EQ(f.menu.View().top, 0) << "the wheel scrolls the grid back";
    // 2, Q and X complete the six characters. The sixth marks Join, which the kChoose then takes.
    const MenuResult result = f.Run({PointAtItem{0}, PointAtItem{22}, PointAtItem{29}, kChoose});
    ASSERT_TRUE(std::holds_alternative<JoinGame>(result.choice)) << f.menu.View().large;
    EXPECT_EQ(std::string(std::get<JoinGame>(result.choice).code.data(), 6), "K7M2QX");
}

TEST(MenuKeys, ANewKeyIsTakenUnlessAnotherDirectionHasIt) {
    struct Case {
        const char* name;
        std::vector<MenuCommand> commands;  // on the Settings page, the first item chosen
        std::string line;                   // while the key page is open; empty when it closed
        int up;                             // player 1's Up key afterwards
    };
    // 0x26 is player 1's Up key to begin with. A refusal leaves the key page open with its reason,
    // so a further key can follow, as U does after W.
    const Case cases[] = {
        {"a free key", {kChoose, NewKey{'I'}}, "", 'I'},
        {"the other player's", {kChoose, NewKey{'S'}}, "S is player 2's Down key", 0x26},
        {"the same player's other direction", {kChoose, NewKey{0x25}}, "Left is player 1's Left key", 0x26},
        {"its own key again", {kChoose, NewKey{0x26}}, "", 0x26},
        {"a key without a name", {kChoose, NewKey{0xFF}}, "That key cannot be kept", 0x26},
        {"Esc keeps the old one", {kChoose, kBack}, "", 0x26},
        {"refused, then another", {kChoose, NewKey{'W'}, NewKey{'U'}}, "", 'U'},
    };
    for (const Case& c : cases) {
        MenuFixture f;
        // Two ups from the first item wrap to Quit and then reach Settings. The first kChoose of
        // each case opens the key page for player 1's Up.
        f.Run({kUp, kUp, kChoose});  // Settings
        f.Run(c.commands);
        const bool waiting = f.menu.WaitsForKey();
        // The line is read only while the key page waits, so that a line of the page behind it
        // could not be taken for a refusal.
        EXPECT_EQ(waiting ? f.Line() : "", c.line) << c.name;
        EXPECT_EQ(waiting, !c.line.empty()) << c.name;
        EXPECT_EQ(f.menu.settings().keys[0].up, c.up) << c.name;
        // Giving the key it already has closes the page but is not reported as a change.
        EXPECT_EQ(f.changed, c.up != 0x26) << c.name;
    }
}

TEST(MenuNotice, ItemsAnswerTheirIdsAndBackAnswersItsOwn) {
    MenuFixture f(true);
    f.menu.ShowNotice(
        {.title = "Leave the match?", .large = "K7M2QX", .items = {{"Leave", 7}, {"Stay", 8}}, .backId = 8});
    EXPECT_EQ(f.menu.View().large, "K7M2QX");
    // Choosing an item answers its id and leaves the notice up: the kBack after it is still
    // answered by the notice, with backId. It is the back that uncovers the main page.
    MenuResult result = f.Run({kDown, kChoose});
    EXPECT_EQ(std::get<NoticeAnswer>(result.choice).id, 8);
    result = f.Run({kBack});
    EXPECT_EQ(std::get<NoticeAnswer>(result.choice).id, 8);
    EXPECT_EQ(f.menu.View().title, "Rolvo") << "the page under the notice shows again";
}

TEST(MenuNotice, LongLinesAreCutAtBlanksToFitTheWindow) {
    // Words are added to a line while they fit: "Two players are in it already: make" has 35
    // characters, and the next word would make it 37. Blanks at the ends are dropped and runs of
    // them become one.
    const struct {
        std::vector<std::string> lines;
        std::vector<std::string> shown;
    } cases[] = {
        {{"Two players are in it already: make a room of your own, or watch this one"},
         {"Two players are in it already: make", "a room of your own, or watch this", "one"}},
        {{"Short", "Nothing answers at 127.0.0.1:54321; still trying"},
         {"Short", "Nothing answers at 127.0.0.1:54321;", "still trying"}},
        {{"An-unbroken-word-longer-than-the-line-itself-stands-alone here"},
         {"An-unbroken-word-longer-than-the-line-itself-stands-alone", "here"}},
        {{"  blanks   between  "}, {"blanks between"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WrappedLines(c.lines), c.shown);
        for (const std::string& line : WrappedLines(c.lines)) {
            // A line without a blank is a single word, which has nowhere to be cut and may run
            // over the limit.
            if (line.find(' ') != std::string::npos) {
                EXPECT_LE(line.size(), kLongestMenuLine) << line;
            }
        }
    }
    MenuFixture f(true);
    f.menu.ShowNotice({.title = "Room K7M2QX is full", .lines = {cases[0].lines}});
    EXPECT_EQ(f.menu.View().lines, cases[0].shown) << "a notice shows its lines cut";
}

}  // namespace
