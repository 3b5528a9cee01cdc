// The keys the page names for a seat online: both players' keys of the
// settings applied, as they read.
#include "session/online_page_news.h"

#include <gtest/gtest.h>

namespace {

TEST(SeatKeysText, NamesBothPlayersKeysAsTheSettingsHaveThem) {
    const struct {
        PlayerKeys keys[2];
        const char* text;
    } cases[] = {
        {{kDefaultKeys[0], kDefaultKeys[1]}, "arrow keys or W A S D"},
        {{kDefaultKeys[1], kDefaultKeys[0]}, "W A S D or arrow keys"},
        {{{'I', 'K', 'J', 'L'}, {0x68, 0x62, 0x64, 0x66}}, "I J K L or Numpad8 Numpad4 Numpad2 Numpad6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SeatKeysText(c.keys), c.text);
}

}  // namespace
