// The settings file's text: each line read or refused on its own, and the
// whole record written and read back.
#include "settings/settings_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/win32.h"
#include "settings/key_names.h"

namespace {

// Besides plain values, the lines show what is forgiven: blanks, tabs and a carriage return around
// name and value, a key or room code in small letters, an empty room, and comments or empty lines.
TEST(ReadSettings, ReadsEachGoodLine) {
    const struct {
        const char* line;
        std::function<void(Settings&)> expect;  // what the line changes of the defaults
    } cases[] = {
        {"player1.up = Numpad8", [](Settings& s) { s.keys[0].up = VK_NUMPAD0 + 8; }},
        {"player2.left=j", [](Settings& s) { s.keys[1].left = 'J'; }},
        {"  player1.right\t=  PageDown  \r", [](Settings& s) { s.keys[0].right = VK_NEXT; }},
        {"sound = off", [](Settings& s) { s.sound = false; }},
        {"volume = 0", [](Settings& s) { s.volume = 0; }},
        {"volume = 100", [](Settings&) {}},
        {"server = [::1]:9000", [](Settings& s) { s.server = "[::1]:9000"; }},
        {"screen = full-screen", [](Settings& s) { s.fullScreen = true; }},
        {"colours = colour-blind", [](Settings& s) { s.colours = PlayerColours::colourBlind; }},
        {"hud = off", [](Settings& s) { s.hud = false; }},
        {"pad = on", [](Settings& s) { s.touchPad = true; }},
        {"level = 3", [](Settings& s) { s.computerLevel = 3; }},
        {"room = k7m2qx", [](Settings& s) { s.roomCode = "K7M2QX"; }},
        {"room =", [](Settings&) {}},
        {"# hud = off", [](Settings&) {}},
        {"", [](Settings&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const SettingsReading reading = ReadSettings(c.line);
        // Starting from the defaults and comparing the whole record also catches a line that
        // changes a setting other than its own.
        Settings expected;
        c.expect(expected);
        EXPECT_EQ(reading.settings, expected);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(reading.refused.empty()) << reading.refused.front().why;
    }
}

TEST(ReadSettings, RefusesABadLineAndKeepsTheDefault) {
    const struct {
        // A string with its own length, because one case has a zero byte inside, which would end a
        // C string early: its 10 bytes run on past the zero to the two letters f. The name with
        // the two-byte letter is written as two literals because the d after it would be read as
        // part of the hex escape.
        std::string line;
        // A part of the message is enough, as it is searched for and not compared whole.
        const char* why;
    } cases[] = {
        {"hud = " + std::string(kMaxSettingsLineBytes, 'x'), "longer than 256 bytes"},
        {"hud = off" + std::string(kMaxSettingsLineBytes, ' '), "longer than 256 bytes"},
        {"hud off", "not name = value"},
        {"fullscreen = on", "no setting is named \"fullscreen\""},
        {"h\tud = on", "no setting has that name"},
        {"h\xc3\xbc"
         "d = on",
         "no setting has that name"},
        {"hud = On", "hud takes on or off"},
        {"hud = off\x1b[2J", "holds a control character"},
        {std::string("hud = o\0ff", 10), "holds a control character"},
        {"volume = 101", "volume takes a whole number from 0 to 100"},
        {"volume = -1", "volume takes a whole number"},
        {"volume = 5%", "volume takes a whole number"},
        {"volume =", "volume takes a whole number"},
        {"level = 0", "level takes a whole number from 1 to 3"},
        {"level = 4", "level takes a whole number from 1 to 3"},
        {"server = games.example.org", "server takes HOST:PORT"},
        {"server = host:65536", "server takes HOST:PORT"},
        {"server =", "server takes HOST:PORT"},
        {"room = K7M2Q", "room takes the six characters of a room code"},
        {"room = K7M2Q0", "room takes the six characters of a room code"},
        {"player1.up = Up Arrow", "player1.up takes a key's name"},
        {"player1.up = W", "W is player2.up's key already"},
        {"player2.right = Left", "Left is player1.left's key already"},
        {"player1.down = Up", "Up is player1.up's key already"},
        {"screen = fullscreen", "screen takes window or full-screen"},
        {"colours = colorblind", "colours takes standard or colour-blind"},
    };
    // Length is judged before blanks are trimmed: "hud = off" followed by 256 spaces is 265 bytes
    // and is refused, though its value alone would be good. Key clashes are judged against the
    // defaults too, so W for player 1 is refused while player 2 still has it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const SettingsReading reading = ReadSettings(c.line);
        EXPECT_EQ(reading.settings, Settings{});
        // Must stop the test on failure, as the next lines index the first refusal.
        ASSERT_EQ(reading.refused.size(), 1u);
        EXPECT_EQ(reading.refused[0].line, 1);
        EXPECT_NE(reading.refused[0].why.find(c.why), std::string::npos) << reading.refused[0].why;
    }
}

// Refusals carry the line's number in the file, counted from 1 with comments and empty lines
// included, hence 3 and 6. The last line has no newline and is read all the same.
TEST(ReadSettings, AWholeFileKeepsItsGoodLines) {
    const SettingsReading reading = ReadSettings(
        "# mine\n"
        "hud = off\n"
        "volume = loud\n"
        "player2.down = I\n"
        "\n"
        "player1.left = I\n"
        "level = 1\n"
        "player2.up = Up\n"
        "player1.up = W\n"
        "colours = colour-blind");
    Settings expected;
    expected.hud = false;
    expected.computerLevel = 1;
    expected.colours = PlayerColours::colourBlind;
    expected.keys[1].down = 'I';
    // The players swap their up keys.
    expected.keys[0].up = 'W';
    expected.keys[1].up = VK_UP;
    EXPECT_EQ(reading.settings, expected);
    ASSERT_EQ(reading.refused.size(), 2u);
    EXPECT_EQ(reading.refused[0].line, 3);
    EXPECT_EQ(reading.refused[1].line, 6);
    EXPECT_EQ(reading.refused[1].why, "I is player2.down's key already");
}

TEST(ReadSettings, ATooLargeFileIsReadToItsLimit) {
    std::string text = "hud = off\n";
    // Fills up with comments, which are never refused. From 10 bytes in steps of 2 the text ends
    // at exactly 16380, four short of the limit, so of the next line only "leve" fits.
    while (text.size() < kMaxSettingsFileBytes - 4)
        text += "#\n";
    // The number of the line that will be cut: the newlines so far, plus one.
    const int lastLine = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    text += "level = 3\nsound = off\n";
    const SettingsReading reading = ReadSettings(text);
    EXPECT_FALSE(reading.settings.hud);
    EXPECT_EQ(reading.settings.computerLevel, kDefaultComputerLevel);  // cut through
    // This line lies wholly past the limit, so it has no effect and adds no refusal of its own;
    // the cut line's covers it.
    EXPECT_TRUE(reading.settings.sound);
    ASSERT_EQ(reading.refused.size(), 1u);
    EXPECT_EQ(reading.refused[0].line, lastLine);
    EXPECT_NE(reading.refused[0].why.find("past 16384 bytes"), std::string::npos);
}

TEST(WriteSettings, ReadsBackEqual) {
    Settings changed;
    changed.keys[0] = {VK_NUMPAD0 + 8, VK_NUMPAD0 + 2, VK_NUMPAD0 + 4, VK_NUMPAD0 + 6};
    changed.keys[1] = {'I', 'K', 'J', 'L'};
    changed.sound = false;
    changed.volume = 35;
    changed.server = "games.example.org:9000";
    changed.fullScreen = true;
    changed.colours = PlayerColours::colourBlind;
    changed.hud = false;
    changed.computerLevel = 3;
    changed.roomCode = "K7M2QX";
    // The defaults must survive the trip as well, so whatever WriteSettings puts out for them has
    // to be a line that ReadSettings accepts.
    for (const Settings& settings : {Settings{}, changed}) {
        const std::string text = WriteSettings(settings);
        SCOPED_TRACE(text);
        const SettingsReading reading = ReadSettings(text);
        EXPECT_EQ(reading.settings, settings);
        EXPECT_TRUE(reading.refused.empty());
    }
    // The newlines on both sides make sure it is a whole line, not the tail or the start of
    // another.
    EXPECT_NE(WriteSettings(Settings{}).find("\nplayer1.up = Up\n"), std::string::npos);
}

// The file names keys by the codes the layer gives them.
TEST(KeyNames, NameTheLayersCodes) {
    const struct {
        // Codes are of the layer's WPARAM type and are cast below, since KeyName and KeyCode deal
        // in int.
        WPARAM code;
        const char* name;
    } cases[] = {
        {VK_UP, "Up"},
        {VK_DOWN, "Down"},
        {VK_LEFT, "Left"},
        {VK_RIGHT, "Right"},
        {'W', "W"},
        {'0', "0"},
        {VK_NUMPAD0 + 8, "Numpad8"},
        {VK_F1 + 11, "F12"},
        {VK_SPACE, "Space"},
        {VK_RETURN, "Enter"},
        {VK_PRIOR, "PageUp"},
        {VK_NEXT, "PageDown"},
        {VK_OEM_2, "Slash"},
        {VK_OEM_102, "ExtraBackslash"},
        {VK_CONTROL, "Control"},
        {VK_MENU, "Alt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyName(static_cast<int>(c.code)), c.name);
        // Looked up both ways, so that a name written to the file leads back to the same key.
        EXPECT_EQ(KeyCode(c.name), static_cast<int>(c.code));
    }
    // Names are matched without regard to case, while KeyName gives the one spelling in the table.
    EXPECT_EQ(KeyCode("numpad8"), VK_NUMPAD0 + 8);
    // Neither an empty name nor code 0 stands for a key, and both lookups say so with a result
    // that tests false.
    EXPECT_FALSE(KeyCode(""));
    EXPECT_FALSE(KeyName(0));
}

}  // namespace
