/*
 * Turns a command line into an Options and builds the usage text, both from one table.
 * ParseOptions splits the line into words, finds each in the table and lets that entry's function
 * check and store the value. Which options go together is checked after the last word, so their
 * order on the line does not matter there. The first refusal ends the parsing with its reason in
 * the error text, and what was stored by then stays in the Options.
 */
#include "session/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

#include "online/server_address.h"
#include "protocol/room_code.h"
#include "session/default_replay_path.h"
#include "settings/settings.h"

namespace {

// Splits at white space and knows no quotes, so a file name with a blank in it becomes two words.
// A null command line counts as an empty one.
std::vector<std::string> Words(const char* commandLine) {
    std::vector<std::string> words;
    std::istringstream in(commandLine ? commandLine : "");
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// "1", "2", "1,2" or "2,1": each player at most once.
bool ParsePlayers(const std::string& text, bool (&players)[2]) {
    // Filled first and copied only at the end, so a refused text leaves the caller's players as
    // they were.
    bool chosen[2] = {false, false};
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item != "1" && item != "2") return false;
        // The digit less '1' is the index: "1" gives 0 and "2" gives 1. The check above keeps it
        // inside the array.
        bool& player = chosen[item[0] - '1'];
        if (player) return false;
        player = true;
    }
    // getline yields no item for an empty text or after a last comma, so the loop lets "" and "1,"
    // through and they are refused here.
    if (text.empty() || text.back() == ',') return false;
    players[0] = chosen[0];
    players[1] = chosen[1];
    return true;
}

// Decimal digits only, up to the largest unsigned.
bool ParseSeed(const std::string& text, std::optional<unsigned>& seed) {
    // strtoull would also take leading blanks and a sign, and turn "-1" into a huge number, so all
    // but digits is refused first.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull sets errno on overflow but does not clear it, so an older error would look like one
    // of this call.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    // errno tells of a number too large for unsigned long long, the comparison of one too large
    // for unsigned: where that has 32 bits, 4294967295 is taken and 4294967296 refused.
    if (errno != 0 || value > std::numeric_limits<unsigned>::max()) return false;
    seed = static_cast<unsigned>(value);
    return true;
}

// A room code, kept in capitals in *text.
bool TakeCode(const std::string& value, std::string* text) {
    const std::optional<RoomCode> code = ReadRoomCode(value);
    if (!code) return false;
    *text = CodeText(*code);
    return true;
}

// "1|2|3", or "1, 2 or 3".
std::string Levels(const char* between, const char* last) {
    std::string text = std::to_string(kLowestComputerLevel);
    // The lowest level stands alone, those in the middle follow `between`, and the highest follows
    // `last`.
    for (int level = kLowestComputerLevel + 1; level <= kHighestComputerLevel; ++level)
        text += (level == kHighestComputerLevel ? last : between) + std::to_string(level);
    return text;
}

// Table copies this into its texts on its first call, so no static initialiser of another file may
// parse options or ask for the usage before it is set.
const std::string kSeeds = "0 to " + std::to_string(std::numeric_limits<unsigned>::max());

// One option: how the usage shows it, and what it does. An option with a value
// takes the next word (empty where there is none) and may refuse it, with
// `refusal` as the reason.
struct Option {
    // Compared with the whole word, so "--level=2" is an unknown option.
    const char* name;
    const char* value;  // what the usage calls it; null for an option that takes none
    std::string help;   // what the usage says of it, with its default; may run over lines
    // Empty for the flags, whose function does not refuse.
    std::string refusal;
    // A plain function pointer, so the lambdas in the table can capture nothing.
    bool (*take)(std::string value, Options& options);
};

// An option without a value that sets a flag of the options.
template <bool Options::*flag, bool to>
bool Sets(std::string, Options& options) {
    // The member and its new value are template arguments, which makes each use a plain function
    // that fits `take`.
    options.*flag = to;
    return true;
}

// The usage text is made from this table, and its defaults from a default
// Options, so that the text cannot tell another default than the code has.
const std::vector<Option>& Table() {
    static const Options defaults;
    // Built on the first call and kept, so the reference returned stays valid.
    static const std::vector<Option> table = {
        {"--cpu", "PLAYERS",
         "the computer steers these players (2: play alone as player 1);\nonline, your own player only: "
         "1 with --host or 2 with --join",
         "--cpu takes the players the computer steers: 1, 2 or 1,2",
         [](std::string value, Options& options) { return ParsePlayers(value, options.computer); }},
        {"--level", "N",
         "the computer's strength, " + std::to_string(kLowestComputerLevel) + " (beginner) to " +
             std::to_string(kHighestComputerLevel) + " (default " + std::to_string(defaults.level) + ")",
         "--level takes " + Levels(", ", " or "),
         [](std::string value, Options& options) {
             // One character only, so an empty value and "10" are both refused. This holds while
             // the levels are single digits.
             if (value.size() != 1 || value[0] < '0' + kLowestComputerLevel ||
                 value[0] > '0' + kHighestComputerLevel)
                 return false;
             options.level = value[0] - '0';
             return true;
         }},
        {"--no-hud", nullptr, "draw no text over the game", "",
         Sets<&Options::hud, false>},
        {"--seed", "N", "deal the first board from N (" + kSeeds + "), not from the clock",
         "--seed takes a number from " + kSeeds,
         [](std::string value, Options& options) { return ParseSeed(value, options.seed); }},
        {"--host", nullptr, "make a room for online play and show its code; you are player 1", "",
         Sets<&Options::host, true>},
        {"--join", "CODE", "play online in the room of that code; you are player 2",
         "--join takes the six characters of a room code",
         [](std::string value, Options& options) { return TakeCode(value, &options.join); }},
        {"--quick", nullptr, "play online whoever else is waiting for a quick match", "",
         Sets<&Options::quick, true>},
        {"--watch", "CODE", "watch the match in the room of that code",
         "--watch takes the six characters of a room code",
         [](std::string value, Options& options) { return TakeCode(value, &options.watch); }},
        {"--server", "HOST:PORT",
         "the server of online play (default: ROLVO_SERVER, else the settings',\nelse " +
             std::string(kDefaultServer) + ")",
         "--server takes HOST:PORT",
         [](std::string value, Options& options) {
             // Parsed only to check the text; the address is dropped and Options keeps the text.
             ServerAddress address;
             options.server = value;
             return ParseServerAddress(options.server, &address);
         }},
        {"--save-replay", "FILE",
         std::string("online, save the match's replay there (default: a file named by\nroom, time and seat in "
                     "$XDG_DATA_HOME/") +
             kReplayFolder + ")",
         "--save-replay takes a file",
         [](std::string value, Options& options) {
             options.saveReplay = value;
             // Words are never empty, so an empty value means that --save-replay was the last
             // word.
             return !value.empty();
         }},
        {"--replay", "FILE", "play a saved replay back", "--replay takes a file",
         [](std::string value, Options& options) {
             options.replay = value;
             return !value.empty();
         }},
        {"--menu", nullptr, "open on the main menu, over a dealt board", "", Sets<&Options::menu, true>},
    };
    return table;
}

// "  --cpu PLAYERS       the computer steers ...", the help in a column of its own.
std::string UsageLine(const Option& option) {
    // Must be wider than the longest option with its value, since resize would cut a longer line.
    // "  --save-replay FILE" takes 2 + 13 + 1 + 4 = 20, which leaves two blanks.
    constexpr size_t kHelpColumn = 22;
    std::string line =
        std::string("  ") + option.name + (option.value ? std::string(" ") + option.value : "");
    line.resize(kHelpColumn, ' ');
    // A line break in the help is followed by blanks up to the help column, so the next line
    // starts under the first.
    for (char c : option.help)
        line += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
    return line + "\n";
}

}  // namespace

bool ParseOptions(const char* commandLine, Options* options, std::string* error) {
    const std::vector<std::string> words = Words(commandLine);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--help") {
            // Not in the table, so the usage does not list it. The words after it are still
            // checked, and a bad one fails the call.
            options->help = true;
            continue;
        }
        const std::vector<Option>& table = Table();
        const auto option =
            std::find_if(table.begin(), table.end(), [&word](const Option& o) { return word == o.name; });
        if (option == table.end()) {
            *error = "unknown option " + word;
            return false;
        }
        const bool hasValue = i + 1 < words.size();
        // The next word is taken whatever it looks like: in "--seed --host" the seed gets "--host"
        // and refuses it. Moving i on keeps the value from being read as an option.
        const std::string value = option->value && hasValue ? words[++i] : "";
        if (!option->take(value, *options)) {
            *error = option->refusal;
            return false;
        }
    }
    // Each term counts as 0 or 1, so the sum is the number of these modes chosen. None is fine.
    if (options->host + !options->join.empty() + options->quick + !options->watch.empty() +
            !options->replay.empty() >
        1) {
        *error = "--host, --join, --quick, --watch and --replay do not go together";
        return false;
    }
    // The seed is tested for being given, not for its value, so "--seed 0" is refused here too.
    if (!options->replay.empty() && (options->seed || options->computer[0] || options->computer[1])) {
        *error = "--replay plays the match as it was: no --seed, no --cpu";
        return false;
    }
    if (!options->watch.empty() && (options->computer[0] || options->computer[1])) {
        *error = "--watch plays no seat: no --cpu";
        return false;
    }
    // Which seat a quick match gives is not known beforehand.
    if (options->quick && (options->computer[0] || options->computer[1])) {
        *error = "--cpu does not go with --quick";
        return false;
    }
    // Online, the other seat is the other player's: the computer may steer only ours.
    if (options->host || !options->join.empty()) {
        // An index, one less than the player's number. With --join and "--cpu 1", own is 1 and
        // computer[0] is set, so the error suggests "--cpu 2".
        const int own = options->host ? 0 : 1;
        if (options->computer[1 - own]) {
            *error = std::string("--cpu with ") + (options->host ? "--host" : "--join") +
                     " steers your own seat only: --cpu " + std::to_string(own + 1);
            return false;
        }
    }
    // --menu alone does not count as online, so it may come with a seed.
    if (options->seed && options->online()) {
        *error = "--seed is for a game on this machine: online, the server deals";
        return false;
    }
    // The menu's online play goes through the server named, and keeps its replay there.
    const bool mayGoOnline = options->online() || options->menu;
    // Playing a replay back does not count as going online, so --replay with --server is refused
    // unless --menu is there too.
    if (!options->server.empty() && !mayGoOnline) {
        *error = "--server goes with --host, --join, --quick, --watch or --menu";
        return false;
    }
    if (!options->saveReplay.empty() && !mayGoOnline) {
        *error = "--save-replay goes with --host, --join, --quick, --watch or --menu";
        return false;
    }
    return true;
}

const char* OptionsUsage() {
    // Static, so the pointer returned outlives the call; the text is put together once.
    static const std::string usage = [] {
        std::string text =
            "Usage: rolvo [--cpu 1|2|1,2] [--level " + Levels("|", "|") +
            "] [--no-hud] [--seed N]\n"
            "             [--host | --join CODE | --quick | --watch CODE] [--server HOST:PORT] "
            "[--save-replay FILE]\n"
            "       rolvo [--no-hud] --replay FILE\n"
            "       rolvo [--no-hud] --menu [--server HOST:PORT] [--save-replay FILE]\n";
        for (const Option& option : Table())
            text += UsageLine(option);
        return text;
    }();
    return usage.c_str();
}
