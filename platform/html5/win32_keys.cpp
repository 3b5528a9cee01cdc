#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/html5/canvas_window.h"

namespace {

struct KeyCode {
    std::string_view code;  // KeyboardEvent.code: where the key is on the keyboard
    WPARAM vk;
};

// Virtual-key codes by key position, for the keys whose names carry no
// number; letters, digits, function keys and the keypad's digits follow from
// their names (see VirtualKeyFromKeyEvent).
constexpr KeyCode kKeyTable[] = {
    {"Enter", VK_RETURN},
    {"Escape", VK_ESCAPE},
    {"Backspace", VK_BACK},
    {"Tab", VK_TAB},
    {"Space", VK_SPACE},
    {"Minus", VK_OEM_MINUS},
    {"Equal", VK_OEM_PLUS},
    {"BracketLeft", VK_OEM_4},
    {"BracketRight", VK_OEM_6},
    {"Backslash", VK_OEM_5},
    {"Semicolon", VK_OEM_1},
    {"Quote", VK_OEM_7},
    {"Backquote", VK_OEM_3},
    {"Comma", VK_OEM_COMMA},
    {"Period", VK_OEM_PERIOD},
    {"Slash", VK_OEM_2},
    {"IntlBackslash", VK_OEM_102},
    {"CapsLock", VK_CAPITAL},
    {"PrintScreen", VK_SNAPSHOT},
    {"ScrollLock", VK_SCROLL},
    {"Pause", VK_PAUSE},
    {"Insert", VK_INSERT},
    {"Home", VK_HOME},
    {"PageUp", VK_PRIOR},
    {"Delete", VK_DELETE},
    {"End", VK_END},
    {"PageDown", VK_NEXT},
    {"ArrowRight", VK_RIGHT},
    {"ArrowLeft", VK_LEFT},
    {"ArrowDown", VK_DOWN},
    {"ArrowUp", VK_UP},
    {"NumLock", VK_NUMLOCK},
    {"NumpadDivide", VK_DIVIDE},
    {"NumpadMultiply", VK_MULTIPLY},
    {"NumpadSubtract", VK_SUBTRACT},
    {"NumpadAdd", VK_ADD},
    {"NumpadEnter", VK_RETURN},
    {"NumpadDecimal", VK_DECIMAL},
    {"ContextMenu", VK_APPS},
    // Key messages name the shift keys without their side.
    {"ControlLeft", VK_CONTROL},
    {"ControlRight", VK_CONTROL},
    {"ShiftLeft", VK_SHIFT},
    {"ShiftRight", VK_SHIFT},
    {"AltLeft", VK_MENU},
    {"AltRight", VK_MENU},
    {"MetaLeft", VK_LWIN},
    {"MetaRight", VK_RWIN},
};

// The number after a name's prefix, as in "Digit7" or "F12"; -1 when the
// name has another prefix or no number after it.
int NumberAfter(std::string_view code, std::string_view prefix) {
    if (!code.starts_with(prefix) || code.size() == prefix.size()) return -1;
    int number = 0;
    for (char digit : code.substr(prefix.size())) {
        if (digit < '0' || digit > '9') return -1;
        number = 10 * number + (digit - '0');
    }
    return number;
}

}  // namespace

WPARAM VirtualKeyFromKeyEvent(const EmscriptenKeyboardEvent& key) {
    // Letters follow the layout, so Z is Z on a German keyboard too.
    const char* letter = key.key;
    if (std::strlen(letter) == 1 && std::isalpha(static_cast<unsigned char>(letter[0])) &&
        static_cast<unsigned char>(letter[0]) < 0x80) {
        return static_cast<WPARAM>(std::toupper(static_cast<unsigned char>(letter[0])));
    }
    const std::string_view code = key.code;
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') return code[3];
    if (int digit = NumberAfter(code, "Digit"); digit >= 0 && digit <= 9) return '0' + digit;
    if (int digit = NumberAfter(code, "Numpad"); digit >= 0 && digit <= 9) return VK_NUMPAD0 + digit;
    if (int function = NumberAfter(code, "F"); function >= 1 && function <= 24) return VK_F1 + function - 1;
    for (const KeyCode& entry : kKeyTable) {
        if (entry.code == code) return entry.vk;
    }
    return 0;
}
