#include <string>

#include "hud/hud_drawing.h"
#include "hud/menu_layout.h"
#include "session/in_game_menu.h"

namespace {

// The chosen item between marks, so that it reads as chosen without its colour too.
std::string Marked(const std::string& item) {
    return "> " + item + " <";
}

}  // namespace

void DrawMenu(const HudFonts& fonts, const RECT& client) {
    Menu& menu = SessionMenu();
    // The rows the window has room for decide what the list shows.
    menu.SetRowsShown(LayOutMenu(menu.View(), client.right, client.bottom, fonts.scale).rows);
    const MenuView view = menu.View();
    const MenuLayout layout = LayOutMenu(view, client.right, client.bottom, fonts.scale);
    constexpr DWORD kCentred = DT_CENTER | DT_VCENTER;
    DrawShadowed(fonts, fonts.large, view.title.c_str(), layout.title, kCentred, kBannerColor);
    DrawShadowed(fonts, fonts.large, view.large.c_str(), layout.large, kCentred, kBannerColor);
    for (size_t k = 0; k < layout.items.size(); ++k) {
        const int item = view.top + static_cast<int>(k);
        const bool chosen = item == view.chosen;
        const std::string text = chosen ? Marked(view.items[item]) : view.items[item];
        DrawShadowed(fonts, fonts.small, text.c_str(), layout.items[k], kCentred,
                     chosen ? kBannerColor : kMenuItemColor);
    }
    for (size_t k = 0; k < layout.lines.size(); ++k)
        DrawShadowed(fonts, fonts.small, view.lines[k].c_str(), layout.lines[k], kCentred, kMenuItemColor);
    DrawShadowed(fonts, fonts.small, view.help.c_str(), layout.help, kCentred, kBannerColor);
}
