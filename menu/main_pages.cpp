/*
 * Builds the main, online and replay pages as lists of items whose callbacks do the work. Choosing
 * an item yields a PageStep that either opens another page or carries a choice out of the menu.
 * Each ListPage keeps a reference to the context it is given, so that context must outlive the
 * page.
 */
#include <algorithm>
#include <string>

#include "menu/code_page.h"
#include "menu/pages.h"

// Only the function pointer is kept, so the page is built when the item is chosen, from the
// context as it is then, and anew each time.
ListItem OpensPage(std::string text, std::unique_ptr<MenuPage> (*make)(const MenuContext&)) {
    return {.text = [text](const MenuContext&) { return text; },
            .choose = [make](MenuContext& context) { return PageStep{.open = make(context)}; }};
}

ListItem Chooses(std::string text, MenuChoice choice) {
    return {.text = [text](const MenuContext&) { return text; },
            .choose = [choice](MenuContext&) { return PageStep{.choice = choice}; }};
}

namespace {

// Text, choice and turn each read the level from the settings when called, so the level shown is
// the one played.
ListItem PlayTheComputer() {
    return {
        .text =
            [](const MenuContext& c) {
                return "Play the computer: level " + std::to_string(c.settings.computerLevel);
            },
        .choose = [](MenuContext& c) { return PageStep{.choice = PlayComputer{c.settings.computerLevel}}; },
        .turn =
            [](MenuContext& c, int by) {
                const int level =
                    std::clamp(c.settings.computerLevel + by, kLowestComputerLevel, kHighestComputerLevel);
                // At either end the clamp gives back the same level, and a further turn that way
                // changes no settings.
                if (level != c.settings.computerLevel)
                    c.ChangeSettings([level](Settings& s) { s.computerLevel = level; });
            }};
}

// `take`: the picker's item that takes the code.
template <typename Choice>
ListItem TypesACode(std::string text, std::string take) {
    return {.text = [text](const MenuContext&) { return text; },
            .choose =
                [text, take](MenuContext& c) {
                    return PageStep{
                        .open = std::make_unique<CodePage>(
                            text, take, c.settings, [](RoomCode code) { return MenuChoice{Choice{code}}; })};
                }};
}

}  // namespace

std::unique_ptr<MenuPage> MakeMainPage(const MenuContext& context, bool resume) {
    std::vector<ListItem> items;
    // Goes first because a ListPage starts with item 0 chosen: Enter on the freshly opened menu
    // then resumes the game.
    if (resume) items.push_back(Chooses(kResume, ResumeGame{}));
    items.push_back(Chooses("Two players", PlayTwoPlayers{}));
    items.push_back(PlayTheComputer());
    items.push_back(OpensPage("Online", MakeOnlinePage));
    items.push_back(OpensPage("Replays", MakeReplaysPage));
    items.push_back(OpensPage("Settings", MakeSettingsPage));
    if (context.powers.quit) items.push_back(Chooses("Quit", QuitProgram{}));
    return std::make_unique<ListPage>("Rolvo", std::move(items), "Enter: go   Left/Right: level", context);
}

std::unique_ptr<MenuPage> MakeOnlinePage(const MenuContext& context) {
    std::vector<ListItem> items = {
        Chooses("Quick match", PlayQuickMatch{}), Chooses("Host a game", HostGame{}),
        TypesACode<JoinGame>("Join a game", "Join"), TypesACode<WatchGame>("Watch a game", "Watch")};
    return std::make_unique<ListPage>("Online", std::move(items), kMoveHelp, context);
}

std::unique_ptr<MenuPage> MakeReplaysPage(const MenuContext& context) {
    // The items' callbacks share ownership of the shelf, which keeps it alive as long as the
    // page's items. Its count is read once here, so a replay added later appears when the page is
    // next opened.
    std::shared_ptr<ReplayShelf> shelf = context.openShelf();
    std::vector<ListItem> items;
    for (int i = 0; i < shelf->count(); ++i)
        items.push_back(
            {.text = [shelf, i](const MenuContext&) { return shelf->Label(i); },
             .choose = [shelf, i](MenuContext&) { return PageStep{.choice = PlayReplay{shelf->Path(i)}}; }});
    std::vector<std::string> lines;
    // Must be asked before the items are moved into the page below.
    if (items.empty()) lines.push_back("No replays saved yet");
    return std::make_unique<ListPage>("Replays", std::move(items), kMoveHelp, context, std::move(lines));
}
