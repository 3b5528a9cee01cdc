// One page of the menu: what it shows and what a command does on it. The menu
// keeps its pages in a stack and hands each the context they share.
#pragma once

#include <functional>
#include <memory>

#include "menu/menu_choice.h"
#include "menu/menu_command.h"
#include "menu/menu_view.h"
#include "menu/replay_shelf.h"
#include "settings/settings.h"

// What this build of the program can do, as the session says.
struct MenuPowers {
    bool quit = true;        // the program can end itself (not in the browser's page)
    bool fullScreen = true;  // the window can fill the screen
};

using ShelfOpener = std::function<std::unique_ptr<ReplayShelf>()>;

struct MenuContext {
    Settings settings;
    MenuPowers powers;
    ShelfOpener openShelf;
    bool settingsChanged = false;

    // Every change of the settings goes through here, so that none goes unkept.
    template <typename Change>
    void ChangeSettings(Change change) {
        change(settings);
        settingsChanged = true;
    }
};

class MenuPage;

struct PageStep {
    MenuChoice choice = MenuStays{};
    std::unique_ptr<MenuPage> open{};  // a page to show on top of this one
    bool leave = false;                // this page goes, the one under it shows again
};

class MenuPage {
public:
    virtual ~MenuPage() = default;
    virtual MenuView View() const = 0;
    virtual PageStep Take(const MenuCommand& command, MenuContext& context) = 0;
    // Letters and digits type here, rather than move.
    virtual bool TakesText() const { return false; }
    // The next key pressed is a player's new key (NewKey).
    virtual bool WaitsForKey() const { return false; }
    // How many items the screen shows at once, for a page that scrolls.
    virtual void SetRowsShown(int) {}
};
