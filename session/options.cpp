/*
 * Turns a command line into Options and refuses what does not fit together. ParseOptions splits
 * the text into words, walks them once and writes each option as it meets it, with small helpers
 * checking the values. The rules between options are checked only after the walk, so the order of
 * the words does not matter to them. The first problem found sets the error text and ends the
 * parse with false.
 */
#include "session/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <vector>

#include "online/server_address.h"
#include "protocol/room_code.h"

namespace {

// A null command line counts as an empty one. Words end at white space and quotes mean nothing
// special, so a value such as a file name cannot contain a space.
std::vector<std::string> Words(const char* commandLine) {
    std::vector<std::string> words;
    std::istringstream in(commandLine ? commandLine : "");
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// "1", "2", "1,2" or "2,1": each player at most once.
bool ParsePlayers(const std::string& text, bool (&players)[2]) {
    // Filled aside, so that players keeps its old values when the text is refused.
    bool chosen[2] = {false, false};
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item != "1" && item != "2") return false;
        // Item "2" picks index 1. In "1,1" the second item finds its flag already set and is
        // refused.
        bool& player = chosen[item[0] - '1'];
        if (player) return false;
        player = true;
    }
    // getline yields no empty item after a final comma, so "1," gets through the loop, as does an
    // empty text, which has no items at all. Both are caught here.
    if (text.empty() || text.back() == ',') return false;
    players[0] = chosen[0];
    players[1] = chosen[1];
    return true;
}

// Decimal digits only, up to the largest unsigned.
bool ParseSeed(const std::string& text, std::optional<unsigned>& seed) {
    // strtoull by itself would accept leading spaces and a sign, and would read "12x" as 12.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull sets errno on overflow but does not clear it on success, so an older error would
    // look like one of its own.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    // Where unsigned has 32 bits, 4294967296 still fits the wider type without an error; the
    // comparison refuses it.
    if (errno != 0 || value > std::numeric_limits<unsigned>::max()) return false;
    seed = static_cast<unsigned>(value);
    return true;
}

// Upper-cases the caller's text in place, even when it is then refused, so a code typed in small
// letters is stored in capitals.
bool IsCode(std::string& text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    RoomCode code;
    // The code has a fixed size: a longer text would be copied past its end.
    if (text.size() != code.size()) return false;
    std::copy(text.begin(), text.end(), code.begin());
    return IsRoomCode(code);
}

}  // namespace

// Options not named keep the values they came with, and after a false return those read before the
// error have already been written. A repeated option replaces its earlier value: "--cpu 1 --cpu 2"
// leaves only player 2 to the computer.
bool ParseOptions(const char* commandLine, Options* options, std::string* error) {
    const std::vector<std::string> words = Words(commandLine);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A value is simply the next word, even one that starts with dashes: "--save-replay
        // --host" names a file "--host".
        const bool hasValue = i + 1 < words.size();
        if (word == "--no-hud") {
            options->hud = false;
        } else if (word == "--help") {
            options->help = true;
        } else if (word == "--cpu") {
            if (!hasValue || !ParsePlayers(words[i + 1], options->computer)) {
                *error = "--cpu takes the players the computer steers: 1, 2 or 1,2";
                return false;
            }
            // Steps over the value, which would otherwise be read as an unknown option.
            ++i;
        } else if (word == "--level") {
            // A missing value becomes an empty string, which fails the same test as a wrong one.
            const std::string value = hasValue ? words[i + 1] : "";
            if (value != "1" && value != "2" && value != "3") {
                *error = "--level takes 1, 2 or 3";
                return false;
            }
            options->level = value[0] - '0';
            ++i;
        } else if (word == "--seed") {
            if (!hasValue || !ParseSeed(words[i + 1], options->seed)) {
                *error = "--seed takes a number from 0 to 4294967295";
                return false;
            }
            ++i;
        } else if (word == "--host") {
            options->host = true;
        } else if (word == "--quick") {
            options->quick = true;
        } else if (word == "--join") {
            options->join = hasValue ? words[i + 1] : "";
            if (!IsCode(options->join)) {
                *error = "--join takes the six characters of a room code";
                return false;
            }
            ++i;
        } else if (word == "--watch") {
            options->watch = hasValue ? words[i + 1] : "";
            if (!IsCode(options->watch)) {
                *error = "--watch takes the six characters of a room code";
                return false;
            }
            ++i;
        } else if (word == "--save-replay" || word == "--replay") {
            if (!hasValue) {
                *error = word + " takes a file";
                return false;
            }
            (word == "--replay" ? options->replay : options->saveReplay) = words[++i];
        } else if (word == "--server") {
            // Parsed here only to check it; options keeps the text, and the online session parses
            // it again.
            ServerAddress address;
            options->server = hasValue ? words[i + 1] : "";
            if (!ParseServerAddress(options->server, &address)) {
                *error = "--server takes HOST:PORT";
                return false;
            }
            ++i;
        } else {
            *error = "unknown option " + word;
            return false;
        }
    }
    // Each way to play adds 1 when chosen, so "--host --quick" makes 2 and is refused, while none
    // at all, a local game, makes 0.
    if (options->host + !options->join.empty() + options->quick + !options->watch.empty() + !options->replay.empty() >
        1) {
        *error = "--host, --join, --quick, --watch and --replay do not go together";
        return false;
    }
    // seed is an optional, so this asks whether one was given: "--seed 0" counts too.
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
    if (options->seed && options->online()) {
        *error = "--seed is for a game on this machine: online, the server deals";
        return false;
    }
    if (!options->server.empty() && !options->online()) {
        *error = "--server goes with --host, --join, --quick or --watch";
        return false;
    }
    if (!options->saveReplay.empty() && !options->online()) {
        *error = "--save-replay goes with --host, --join, --quick or --watch";
        return false;
    }
    return true;
}

const char* OptionsUsage() {
    // Static, so the text is built once, on the first call, and the returned pointer stays valid
    // after the function returns.
    static const std::string usage =
        "Usage: rolvo [--cpu 1|2|1,2] [--level 1|2|3] [--no-hud] [--seed N]\n"
        "             [--host | --join CODE | --quick | --watch CODE] [--server HOST:PORT] [--save-replay FILE]\n"
        "       rolvo [--no-hud] --replay FILE\n"
        "  --cpu PLAYERS       the computer steers these players (2: play alone as player 1)\n"
        "  --level N           the computer's strength, 1 (beginner) to 3 (default 2)\n"
        "  --no-hud            draw no text over the game\n"
        "  --seed N            deal the first board from N (0 to 4294967295), not from the clock\n"
        "  --host              make a room for online play and show its code; you are player 1\n"
        "  --join CODE         play online in the room of that code; you are player 2\n"
        "  --quick             play online whoever else is waiting for a quick match\n"
        "  --watch CODE        watch the match in the room of that code\n"
        "  --server HOST:PORT  the server of online play (default: ROLVO_SERVER, else " +
        std::string(kDefaultServer) + ")\n"
        "  --save-replay FILE  online, save the match's replay there (default: a file named by\n"
        "                      room and time in $XDG_DATA_HOME/rolvo/replays)\n"
        "  --replay FILE       play a saved replay back\n";
    return usage.c_str();
}
