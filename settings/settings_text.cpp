/*
 * Reads and writes the settings through one table of fields, each with its name, a reader and a
 * writer, so both directions use the same spelling. ReadSettings cuts the text into lines,
 * ReadLine checks each one and passes its value to the field it names, and the line that set a
 * player's key is remembered. Keys shared by two commands are looked for only after the last line,
 * because a later line may move a command off the key in question. The refusals are put in line
 * order at the end.
 */
#include "settings/settings_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "online/server_address.h"
#include "protocol/room_code.h"
#include "settings/key_names.h"

namespace {

// One of the eight keys: a player's command.
struct Binding {
    int player;   // 0 or 1
    int command;  // into kCommands
};

// The order here fixes a binding's index, and so the order of the key lines in the written file.
constexpr std::pair<int PlayerKeys::*, std::string_view> kCommands[] = {{&PlayerKeys::up, "up"},
                                                                        {&PlayerKeys::down, "down"},
                                                                        {&PlayerKeys::left, "left"},
                                                                        {&PlayerKeys::right, "right"}};
constexpr int kBindings = 2 * std::size(kCommands);

// Indexes 0 to 3 are the first player's up, down, left and right, and 4 to 7 the second's: 6 gives
// {1, 2}, which is player2.left.
Binding BindingAt(int index) {
    return {index / int(std::size(kCommands)), index % int(std::size(kCommands))};
}

int& KeyOf(Settings& settings, Binding binding) {
    return settings.keys[binding.player].*kCommands[binding.command].first;
}
int KeyOf(const Settings& settings, Binding binding) {
    return settings.keys[binding.player].*kCommands[binding.command].first;
}
// The inverse of BindingAt: {1, 2} gives 1 * 4 + 2 = 6.
int IndexOf(Binding binding) {
    return binding.player * int(std::size(kCommands)) + binding.command;
}

// Players count from 0 in the code and from 1 in the file: {0, 3} is "player1.right".
std::string BindingName(Binding binding) {
    return "player" + std::to_string(binding.player + 1) + "." +
           std::string(kCommands[binding.command].second);
}

// One line's setting: its name, what a refusal says it takes, and its value
// read and written.
struct Field {
    std::string name;
    std::string takes;
    // Returns false for a value it refuses, and must then leave the settings untouched, as
    // ReadLine does not undo anything.
    std::function<bool(std::string_view value, Settings& settings)> read;
    std::function<std::string(const Settings& settings)> write;
    std::optional<Binding> key = std::nullopt;
};

template <typename T>
using TwoWords = std::array<std::pair<std::string_view, T>, 2>;

constexpr TwoWords<bool> kOnOff = {{{"on", true}, {"off", false}}};
constexpr TwoWords<bool> kScreens = {{{"window", false}, {"full-screen", true}}};
constexpr TwoWords<PlayerColours> kColourPairs = {
    {{"standard", PlayerColours::standard}, {"colour-blind", PlayerColours::colourBlind}}};

// The two functions keep a reference to `words`, not a copy, so the table must outlive the field.
// The tables used here are constants that last as long as the program.
template <typename T>
Field WordField(std::string name, T Settings::*member, const TwoWords<T>& words) {
    return {name, std::string(words[0].first) + " or " + std::string(words[1].first),
            [member, &words](std::string_view value, Settings& settings) {
                // The words are compared exactly, so "On" is refused where "on" is expected.
                for (const auto& [word, meaning] : words)
                    if (word == value) {
                        settings.*member = meaning;
                        return true;
                    }
                return false;
            },
            [member, &words](const Settings& settings) {
                return std::string(settings.*member == words[0].second ? words[0].first : words[1].first);
            }};
}

Field NumberField(std::string name, int Settings::*member, int lowest, int highest) {
    return {name, "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest),
            [member, lowest, highest](std::string_view value, Settings& settings) {
                int number = 0;
                // from_chars stops at the first character that is no digit, so the test on `end`
                // is what refuses "50%". A number too large for an int comes back as an error.
                const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
                if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
                    number < lowest || number > highest)
                    return false;
                settings.*member = number;
                return true;
            },
            [member](const Settings& settings) { return std::to_string(settings.*member); }};
}

// A key without a name is written empty, which reads back refused.
Field KeyField(Binding binding) {
    return {BindingName(binding), "a key's name, such as Up, W or Numpad8",
            [binding](std::string_view value, Settings& settings) {
                // KeyCode ignores case and only the code is stored, so a key typed as "up" is
                // written back as "Up".
                const std::optional<int> code = KeyCode(value);
                if (code) KeyOf(settings, binding) = *code;
                return code.has_value();
            },
            [binding](const Settings& settings) {
                return std::string(KeyName(KeyOf(settings, binding)).value_or(""));
            },
            binding};
}

// In the order they are written.
const std::vector<Field>& Fields() {
    // Built once and not changed afterwards: ReadLine hands out pointers into this vector, which
    // would dangle if it grew.
    static const std::vector<Field> fields = [] {
        std::vector<Field> made;
        for (int index = 0; index < kBindings; ++index)
            made.push_back(KeyField(BindingAt(index)));
        made.push_back(WordField("sound", &Settings::sound, kOnOff));
        made.push_back(NumberField("volume", &Settings::volume, 0, kHighestVolume));
        made.push_back({"server", "HOST:PORT",
                        [](std::string_view value, Settings& settings) {
                            // Parsed only to check it; the setting keeps the text as it was given.
                            ServerAddress address;
                            if (!ParseServerAddress(value, &address)) return false;
                            settings.server = value;
                            return true;
                        },
                        [](const Settings& settings) { return settings.server; }});
        made.push_back(WordField("screen", &Settings::fullScreen, kScreens));
        made.push_back(WordField("colours", &Settings::colours, kColourPairs));
        made.push_back(WordField("hud", &Settings::hud, kOnOff));
        made.push_back(WordField("pad", &Settings::touchPad, kOnOff));
        made.push_back(
            NumberField("level", &Settings::computerLevel, kLowestComputerLevel, kHighestComputerLevel));
        made.push_back({"room", "the six characters of a room code, or nothing",
                        [](std::string_view value, Settings& settings) {
                            // An empty value is accepted and clears the code. Any other must be
                            // read as a room code, and what is stored is that code's own text, not
                            // the characters typed.
                            const std::optional<RoomCode> code = ReadRoomCode(value);
                            if (!value.empty() && !code) return false;
                            settings.roomCode = code ? std::string(CodeText(*code)) : "";
                            return true;
                        },
                        [](const Settings& settings) { return settings.roomCode; }});
        return made;
    }();
    return fields;
}

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // The search from the back cannot fail here, as a character that is no blank was found above.
    // For "  a b " the first is 2 and the last 4, which leaves the 3 characters "a b".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The unsigned char matters: as negative values, the bytes of letters beyond ASCII would count as
// below 0x20. Tabs pass, since Trimmed takes them as blanks.
bool HoldsControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

// Safe to echo on the console.
bool IsPlainText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
}

// Reads one line into *settings; the reason it is refused, else nothing.
// *taken is the field it set.
std::optional<std::string> ReadLine(std::string_view line, Settings* settings, const Field** taken) {
    // Measured before the carriage return is dropped, so a line ending in one has 255 bytes for
    // the rest.
    if (line.size() > kMaxSettingsLineBytes)
        return "longer than " + std::to_string(kMaxSettingsLineBytes) + " bytes";
    // Must come before the check for control characters, which would otherwise refuse each line of
    // a file with Windows line ends.
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Comment lines are checked as well, because they are skipped only further down.
    if (HoldsControl(line)) return "holds a control character";
    line = Trimmed(line);
    if (line.empty() || line.starts_with('#')) return std::nullopt;
    // The first "=" divides the line, so a value may hold others.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return "not name = value";
    const std::string_view name = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    const auto& fields = Fields();
    const auto field =
        std::find_if(fields.begin(), fields.end(), [name](const Field& f) { return f.name == name; });
    // The name is repeated in the reason only when it is printable ASCII, since the reason goes to
    // the console.
    if (field == fields.end())
        return IsPlainText(name) ? "no setting is named \"" + std::string(name) + "\""
                                 : "no setting has that name";
    // *taken is set only after the value was accepted; for a blank, comment or refused line it
    // stays as the caller left it.
    if (!field->read(value, *settings)) return field->name + " takes " + field->takes;
    *taken = &*field;
    return std::nullopt;
}

// Takes back the key of the latest line that gives a player's command a key
// another command has, until every key is one command's: a key taken by a
// line is refused, and a default's stands.
void RefuseSharedKeys(int (&lines)[kBindings], SettingsReading* reading) {
    const Settings defaults;
    for (;;) {
        int latest = -1;
        int other = -1;
        // Only a command set by a line can be picked, so between a line and a default the line
        // loses. The strict comparison keeps `other` at the first command found to share the key.
        for (int index = 0; index < kBindings; ++index)
            for (int with = 0; with < kBindings; ++with)
                if (with != index && lines[index] > 0 &&
                    KeyOf(reading->settings, BindingAt(index)) == KeyOf(reading->settings, BindingAt(with)) &&
                    (latest < 0 || lines[index] > lines[latest])) {
                    latest = index;
                    other = with;
                }
        if (latest < 0) return;
        const Binding binding = BindingAt(latest);
        // Built before the key is put back, as the reason names the key that clashed.
        reading->refused.push_back(
            {lines[latest], std::string(KeyName(KeyOf(reading->settings, binding)).value_or("")) + " is " +
                                BindingName(BindingAt(other)) + "'s key already"});
        KeyOf(reading->settings, binding) = KeyOf(defaults, binding);
        // At its default the command cannot be picked again. Each pass clears one of the eight
        // entries, so the loop ends.
        lines[latest] = 0;
    }
}

}  // namespace

SettingsReading ReadSettings(std::string_view text) {
    SettingsReading reading;
    std::string_view kept = text;
    if (text.size() > kMaxSettingsFileBytes) {
        kept = text.substr(0, kMaxSettingsFileBytes);
        // Drops the line the cut went through, so that half a line is not read as a whole one.
        // Without any line end in the kept part, rfind gives npos, npos + 1 is 0, and nothing is
        // kept.
        kept = kept.substr(0, kept.rfind('\n') + 1);
    }
    int lineOf[kBindings] = {};
    int number = 0;
    for (size_t start = 0; start < kept.size();) {
        // A last line without a line end runs to the end of the text. A line end closing the text
        // starts no further line.
        const size_t end = std::min(kept.find('\n', start), kept.size());
        ++number;
        // A second accepted line for the same key replaces both the value and the line number; a
        // refused one leaves the earlier line's in place.
        const Field* taken = nullptr;
        if (const auto why = ReadLine(kept.substr(start, end - start), &reading.settings, &taken))
            reading.refused.push_back({number, *why});
        else if (taken && taken->key)
            lineOf[IndexOf(*taken->key)] = number;
        start = end + 1;
    }
    RefuseSharedKeys(lineOf, &reading);
    if (kept.size() < text.size())
        reading.refused.push_back({number + 1, "the file goes on past " +
                                                   std::to_string(kMaxSettingsFileBytes) +
                                                   " bytes: the rest is left out"});
    // Needed because RefuseSharedKeys adds its refusals after those of the reading, the latest
    // line first.
    std::stable_sort(reading.refused.begin(), reading.refused.end(),
                     [](const RefusedLine& a, const RefusedLine& b) { return a.line < b.line; });
    return reading;
}

std::string WriteSettings(const Settings& settings) {
    std::string text =
        "# Rolvo's settings, one \"name = value\" a line. A line that is not right is\n"
        "# refused, and its setting keeps its default.\n";
    for (const Field& field : Fields()) {
        const std::string value = field.write(settings);
        // An empty value, such as a room code never typed, gives "room =" with no blank after it,
        // which reads back as empty.
        text += field.name + " =" + (value.empty() ? "" : " " + value) + "\n";
    }
    return text;
}
