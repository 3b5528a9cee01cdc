/*
 * Translates between key codes and key names through one table of 256 strings, indexed by code and
 * built at the first use. A code becomes a name by a lookup, and a name becomes a code by a search
 * of the same table, so the two directions agree. An empty entry means the code has no name, and
 * both directions pass it over.
 */
#include "settings/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace {

struct NamedKey {
    int code;
    std::string_view name;
};

// Every other key the layer passes on (platform/native/win32_keys.cpp).
constexpr NamedKey kNamedKeys[] = {
    {0x08, "Backspace"},    {0x09, "Tab"},         {0x0D, "Enter"},          {0x10, "Shift"},
    {0x11, "Control"},      {0x12, "Alt"},         {0x13, "Pause"},          {0x14, "CapsLock"},
    {0x1B, "Escape"},       {0x20, "Space"},       {0x21, "PageUp"},         {0x22, "PageDown"},
    {0x23, "End"},          {0x24, "Home"},        {0x25, "Left"},           {0x26, "Up"},
    {0x27, "Right"},        {0x28, "Down"},        {0x2C, "PrintScreen"},    {0x2D, "Insert"},
    {0x2E, "Delete"},       {0x5B, "LeftWindows"}, {0x5C, "RightWindows"},   {0x5D, "Menu"},
    {0x6A, "Multiply"},     {0x6B, "Add"},         {0x6D, "Subtract"},       {0x6E, "Decimal"},
    {0x6F, "Divide"},       {0x90, "NumLock"},     {0x91, "ScrollLock"},     {0xBA, "Semicolon"},
    {0xBB, "Equals"},       {0xBC, "Comma"},       {0xBD, "Minus"},          {0xBE, "Period"},
    {0xBF, "Slash"},        {0xC0, "Grave"},       {0xDB, "LeftBracket"},    {0xDC, "Backslash"},
    {0xDD, "RightBracket"}, {0xDE, "Apostrophe"},  {0xE2, "ExtraBackslash"},
};

// The function keys F1 to F24 follow VK_F1.
constexpr int kF1 = 0x70;
constexpr int kFunctionKeys = 24;
// The keypad's digits follow VK_NUMPAD0.
constexpr int kNumpad0 = 0x60;

// By code; empty for a code without a name. Letters and digits are their own codes.
const std::array<std::string, 256>& Names() {
    // Never changed once built, so the views KeyName gives out stay valid while the program runs.
    static const std::array<std::string, 256> names = [] {
        std::array<std::string, 256> made;
        // Lower-case letters are left out: their codes, from 0x61 on, belong here to the keypad
        // and the function keys.
        for (int code = 0; code < 256; ++code)
            if (std::isupper(code) || std::isdigit(code)) made[code] = std::string(1, char(code));
        for (int digit = 0; digit < 10; ++digit)
            made[kNumpad0 + digit] = "Numpad" + std::to_string(digit);
        // Counted from 1, so F1 lands on 0x70 and F24 on 0x87.
        for (int number = 1; number <= kFunctionKeys; ++number)
            made[kF1 + number - 1] = "F" + std::to_string(number);
        for (const NamedKey& key : kNamedKeys)
            made[key.code] = key.name;
        return made;
    }();
    return names;
}

// The lengths must match too, so "F1" is not taken for "F10". The unsigned char keeps toupper
// defined for bytes above 0x7F.
bool SameInAnyCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

}  // namespace

std::optional<std::string_view> KeyName(int code) {
    if (code < 0 || code >= 256 || Names()[code].empty()) return std::nullopt;
    return Names()[code];
}

std::optional<int> KeyCode(std::string_view name) {
    const auto& names = Names();
    // Without the test for empty entries, an empty name would match code 0, which has no name.
    const auto found = std::find_if(names.begin(), names.end(), [name](const std::string& known) {
        return !known.empty() && SameInAnyCase(known, name);
    });
    if (found == names.end()) return std::nullopt;
    return static_cast<int>(found - names.begin());
}
