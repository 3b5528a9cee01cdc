/*
 * Builds the settings page as a list of items made from small closures. Each item's text reads the
 * setting from the context it is given, so it holds no copy that could go stale. Changes made here
 * go through ChangeSettings, which also marks the settings as changed for the session, while keys
 * and the server open a page of their own.
 */
#include <algorithm>
#include <string>

#include "menu/key_page.h"
#include "menu/pages.h"
#include "menu/server_page.h"
#include "settings/key_names.h"

namespace {

constexpr int kVolumeStep = 10;

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

ListItem Key(int player, int direction) {
    return {.text =
                [player, direction](const MenuContext& c) {
                    // kDirectionKeys holds pointers to members, so the direction picks which field
                    // of the player's keys is read.
                    const int vk = c.settings.keys[player].*kDirectionKeys[direction];
                    // Players count from 0 in the settings and from 1 on screen; a key code
                    // without a name shows as "?".
                    return "Player " + std::to_string(player + 1) + " " + kDirectionNames[direction] + ": " +
                           std::string(KeyName(vk).value_or("?"));
                },
            .choose =
                [player, direction](MenuContext&) {
                    return PageStep{.open = std::make_unique<KeyPage>(player, direction)};
                }};
}

// An item that one choose, left or right flips between two settings.
ListItem Flips(std::function<std::string(const MenuContext&)> text, std::function<void(Settings&)> flip) {
    // One closure serves both choose and turn. Turn ignores which way it went, since with two
    // values either way leads to the other one.
    auto change = [flip](MenuContext& c) { c.ChangeSettings(flip); };
    return {.text = std::move(text),
            .choose =
                [change](MenuContext& c) {
                    change(c);
                    return PageStep{};
                },
            .turn = [change](MenuContext& c, int) { change(c); }};
}

// The pointer to member lets one function make the item for any bool of Settings.
ListItem Switch(std::string name, bool Settings::*setting) {
    return Flips([name, setting](const MenuContext& c) { return name + ": " + OnOff(c.settings.*setting); },
                 [setting](Settings& s) { s.*setting = !(s.*setting); });
}

ListItem Volume() {
    return {.text = [](const MenuContext& c) { return "Volume: " + std::to_string(c.settings.volume); },
            .turn =
                [](MenuContext& c, int by) {
                    // Held within 0 and kHighestVolume: from 5, one turn down gives 5 - 10 = -5,
                    // which becomes 0. A further turn down gives 0 again, and the test below then
                    // leaves settingsChanged alone.
                    const int volume = std::clamp(c.settings.volume + by * kVolumeStep, 0, kHighestVolume);
                    if (volume != c.settings.volume)
                        c.ChangeSettings([volume](Settings& s) { s.volume = volume; });
                }};
}

ListItem Server() {
    // Cut to the same length as ServerPage cuts it, so the item shows the text that page opens
    // with.
    return {
        .text = [](const MenuContext& c) { return "Server: " + c.settings.server.substr(0, kLongestServer); },
        .choose = [](MenuContext& c) { return PageStep{.open = std::make_unique<ServerPage>(c.settings)}; }};
}

ListItem Colours() {
    return Flips(
        [](const MenuContext& c) {
            return std::string("Colours: ") +
                   (c.settings.colours == PlayerColours::standard ? "red and blue" : "colour-blind pair");
        },
        [](Settings& s) {
            s.colours =
                s.colours == PlayerColours::standard ? PlayerColours::colourBlind : PlayerColours::standard;
        });
}

}  // namespace

std::unique_ptr<MenuPage> MakeSettingsPage(const MenuContext& context) {
    std::vector<ListItem> items;
    // Player 1's four directions come first, then player 2's, eight items in all.
    for (int player = 0; player < 2; ++player)
        for (int direction = 0; direction < 4; ++direction)
            items.push_back(Key(player, direction));
    // For fingers: beside the keys, as another way to steer.
    items.push_back(Switch("On-screen pad", &Settings::touchPad));
    items.push_back(Switch("Sound", &Settings::sound));
    items.push_back(Volume());
    items.push_back(Server());
    // Left out where the window cannot fill the screen, so the items after it have no fixed index.
    if (context.powers.fullScreen) items.push_back(Switch("Full screen", &Settings::fullScreen));
    items.push_back(Colours());
    items.push_back(Switch("HUD", &Settings::hud));
    return std::make_unique<ListPage>("Settings", std::move(items), "Enter: change   Esc: back", context);
}
