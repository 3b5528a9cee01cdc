/*
 * Checks which menu command a pressed key becomes, given whether the page takes text and whether
 * it waits for a new key. Each table row goes through MenuCommandForKey, and Said turns the result
 * into a short text to compare. The same key changes meaning with the page: W is typed as a letter
 * on one and becomes new key 87 on another, while Esc still means back on a page that waits for a
 * key.
 */
#include "session/menu_keys.h"

#include <gtest/gtest.h>

namespace {

// The command as text, so that a table can say it.
std::string Said(const std::optional<MenuCommand>& command) {
    if (!command) return "none";
    // The letter is picked by the key's position in the enum, so "udlrcbe" must keep the order of
    // MenuKey's values, and a value added there needs a letter here.
    if (const MenuKey* key = std::get_if<MenuKey>(&*command))
        return std::string("key ") + "udlrcbe"[static_cast<int>(*key)];
    if (const TypedChar* typed = std::get_if<TypedChar>(&*command)) return std::string("typed ") + typed->c;
    if (const NewKey* key = std::get_if<NewKey>(&*command)) return "new key " + std::to_string(key->vk);
    // No row expects this text, so a command of another kind fails the test.
    return "other";
}

TEST(MenuKeyMapping, KeysMoveTypeOrBecomeANewKeyAsThePageWants) {
    const struct {
        WPARAM vk;
        bool takesText;
        bool waitsForKey;
        const char* command;
    } cases[] = {
        {VK_UP, false, false, "key u"},     {'S', false, false, "key d"},
        {'A', false, false, "key l"},       {VK_RIGHT, false, false, "key r"},
        {VK_RETURN, false, false, "key c"}, {VK_GAMEPAD_A, false, false, "key c"},
        {VK_ESCAPE, false, false, "key b"}, {VK_GAMEPAD_B, false, false, "key b"},
        {VK_BACK, true, false, "key e"},    {'W', true, false, "typed W"},
        {'7', true, false, "typed 7"},      {VK_OEM_PERIOD, true, false, "typed ."},
        {VK_OEM_1, true, false, "typed :"}, {VK_LEFT, true, false, "key l"},
        {'Q', false, false, "none"},        {VK_F2, false, false, "none"},
        {'W', false, true, "new key 87"},   {VK_RETURN, false, true, "new key 13"},
        {VK_ESCAPE, false, true, "key b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Said(MenuCommandForKey(c.vk, c.takesText, c.waitsForKey)), c.command) << "key " << c.vk;
}

}  // namespace
