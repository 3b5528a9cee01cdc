#include "platform/pasted_text.h"

#include "platform/clipboard.h"

namespace {

bool IsContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// C0 controls and DEL, or C1 controls (U+0080 to U+009F), which UTF-8 writes
// as 0xC2 followed by 0x80 to 0x9F.
bool IsControlCharacter(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    if (lead < 0x20 || lead == 0x7F) return true;
    return character.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

}  // namespace

std::string PastedTextFrom(std::string_view raw) {
    std::string text;
    std::size_t at = 0;
    while (at < raw.size()) {
        std::size_t end = at + 1;
        while (end < raw.size() && IsContinuationByte(static_cast<unsigned char>(raw[end])))
            ++end;
        const std::string_view character = raw.substr(at, end - at);
        at = end;
        if (IsControlCharacter(character)) continue;
        if (text.size() + character.size() > kPastedTextLimit) break;
        text += character;
    }
    return text;
}
