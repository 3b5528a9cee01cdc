/*
 * Binds one direction of one player to the next key pressed. Take goes through its checks in
 * order, and a refused key sets message_, which View shows in place of the prompt while the page
 * stays open for another try. Settings change only after the key has a name and clashes with no
 * other direction of either player.
 */
#include "menu/key_page.h"

#include <string>

#include "settings/key_names.h"

MenuView KeyPage::View() const {
    MenuView view{.title = "Player " + std::to_string(player_ + 1) + " " + kDirectionNames[direction_],
                  .help = "Esc: keep the old key"};
    view.lines.push_back(message_.empty() ? "Press a key" : message_);
    return view;
}

PageStep KeyPage::Take(const MenuCommand& command, MenuContext& context) {
    if (const MenuKey* key = std::get_if<MenuKey>(&command); key && *key == MenuKey::back)
        return {.leave = true};
    const NewKey* pressed = std::get_if<NewKey>(&command);
    if (!pressed) return {};
    const std::optional<std::string_view> name = KeyName(pressed->vk);
    if (!name) {
        message_ = "That key cannot be kept";
        return {};
    }
    // A key steers one direction of one player only.
    for (int player = 0; player < 2; ++player) {
        for (int direction = 0; direction < 4; ++direction) {
            // The direction's own key is no clash, so pressing it again leaves the page with the
            // settings untouched.
            const bool same = player == player_ && direction == direction_;
            if (same || context.settings.keys[player].*kDirectionKeys[direction] != pressed->vk) continue;
            message_ = std::string(*name) + " is player " + std::to_string(player + 1) + "'s " +
                       kDirectionNames[direction] + " key";
            return {};
        }
    }
    if (context.settings.keys[player_].*kDirectionKeys[direction_] != pressed->vk)
        context.ChangeSettings(
            [&](Settings& s) { s.keys[player_].*kDirectionKeys[direction_] = pressed->vk; });
    return {.leave = true};
}
