/*
 * Maps one key to at most one menu command. The order of the tests settles what a key means when
 * several readings fit.
 */
#include "session/menu_keys.h"

#include "settings/settings.h"

namespace {

std::optional<MenuKey> Move(WPARAM vk) {
    // Uses the default keys, not the players' chosen ones, so rebinding a player's keys leaves the
    // menu's moves alone.
    for (const PlayerKeys& keys : kDefaultKeys) {
        if (vk == static_cast<WPARAM>(keys.up)) return MenuKey::up;
        if (vk == static_cast<WPARAM>(keys.down)) return MenuKey::down;
        if (vk == static_cast<WPARAM>(keys.left)) return MenuKey::left;
        if (vk == static_cast<WPARAM>(keys.right)) return MenuKey::right;
    }
    return std::nullopt;
}

// A key's letter for typing: capitals for letters (the page decides their
// case), and the marks a server's address needs, unshifted.
std::optional<char> Letter(WPARAM vk) {
    // These virtual key codes equal the ASCII codes of their characters, so a cast is enough.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return static_cast<char>(vk);
    const struct {
        WPARAM vk;
        char c;
    } marks[] = {
        {VK_OEM_PERIOD, '.'}, {VK_OEM_MINUS, '-'}, {VK_OEM_1, ':'}, {VK_OEM_4, '['}, {VK_OEM_6, ']'}};
    for (const auto& mark : marks)
        if (vk == mark.vk) return mark.c;
    return std::nullopt;
}

}  // namespace

std::optional<MenuCommand> MenuCommandForKey(WPARAM vk, bool takesText, bool waitsForKey) {
    // Tested before the wait for a new key, so the player can always back out of it; Enter and
    // Backspace, tested later, can be bound.
    if (vk == VK_ESCAPE || vk == VK_GAMEPAD_B) return MenuKey::back;
    if (waitsForKey) return NewKey{static_cast<int>(vk)};
    if (vk == VK_RETURN || vk == VK_GAMEPAD_A) return MenuKey::choose;
    if (vk == VK_BACK) return MenuKey::erase;
    // Typing comes before moving: on a text page W types a letter, while the arrows have none and
    // still move.
    if (takesText) {
        if (const std::optional<char> letter = Letter(vk)) return TypedChar{*letter};
    }
    if (const std::optional<MenuKey> move = Move(vk)) return *move;
    return std::nullopt;
}
