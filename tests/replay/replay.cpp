#include "tests/replay/replay.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "app/app.h"
#include "game/constants.h"
#include "session/mode_switches.h"
#include "session/session.h"

const int kKeyCodes[kKeyCount] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, 'W', 'S', 'A', 'D'};
const char kKeyLetters[kKeyCount + 1] = "^v<>WSAD";

namespace {

constexpr int kPlayers = 2;

[[noreturn]] void Fail(const char* what) {
    std::perror(what);
    std::abort();
}

std::string KeysText(unsigned keys) {
    std::string text;
    for (int i = 0; i < kKeyCount; ++i)
        if (keys & (1u << i)) text += kKeyLetters[i];
    return text.empty() ? "-" : text;
}

// "-" or letters of kKeyLetters, each at most once.
bool ParseKeys(const std::string& text, unsigned& keys) {
    keys = 0;
    if (text == "-") return true;
    for (const char c : text) {
        const char* letter = std::strchr(kKeyLetters, c);
        if (c == '\0' || !letter) return false;
        const unsigned bit = 1u << (letter - kKeyLetters);
        if (keys & bit) return false;
        keys |= bit;
    }
    return !text.empty();
}

bool ParseNumber(const std::string& text, std::uintmax_t max, std::uintmax_t& value) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    errno = 0;
    value = std::strtoumax(text.c_str(), nullptr, 10);
    return errno == 0 && value <= max;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

std::string FormatRecording(const Recording& recording) {
    std::string text =
        "# One idle turn per line: the milliseconds since the previous turn, then the\n"
        "# keys held (^ v < > the arrows, W S A D; - none).\n";
    text += "second " + std::to_string(recording.second) + "\n";
    if (!recording.options.empty()) text += "options " + recording.options + "\n";
    for (const Turn& turn : recording.turns)
        text += std::to_string(turn.elapsed) + " " + KeysText(turn.keys) + "\n";
    return text;
}

std::string ParseRecording(const std::string& text, Recording& recording) {
    recording = Recording{};
    bool haveSecond = false;
    const std::vector<std::string> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string first, second, extra;
        fields >> first >> second >> extra;
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        std::uintmax_t number = 0;
        if (!haveSecond) {
            if (first != "second" || !extra.empty() ||
                !ParseNumber(second, std::numeric_limits<std::time_t>::max(), number))
                return where + "expected \"second\" and a number of seconds";
            recording.second = static_cast<std::time_t>(number);
            haveSecond = true;
            continue;
        }
        if (first == "options" && recording.turns.empty() && recording.options.empty()) {
            recording.options = line.substr(line.find("options") + 7);
            recording.options.erase(0, recording.options.find_first_not_of(' '));
            Options options;
            std::string error;
            if (recording.options.empty() || !ParseOptions(recording.options.c_str(), &options, &error))
                return where + "expected \"options\" and command-line words";
            continue;
        }
        Turn turn{};
        if (!extra.empty() || !ParseNumber(first, UINT32_MAX, number) || !ParseKeys(second, turn.keys))
            return where + "expected milliseconds and the held keys";
        turn.elapsed = static_cast<unsigned>(number);
        recording.turns.push_back(turn);
    }
    return haveSecond ? "" : "no \"second\" line";
}

StdoutCapture::StdoutCapture() : file_(std::tmpfile()), saved_(-1) {
    if (!file_) Fail("tmpfile");
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    if (saved_ < 0 || dup2(fileno(file_), STDOUT_FILENO) < 0) Fail("dup2");
}

StdoutCapture::~StdoutCapture() {
    if (file_) Finish();
}

long StdoutCapture::Size() {
    std::fflush(stdout);
    return static_cast<long>(lseek(fileno(file_), 0, SEEK_CUR));
}

std::string StdoutCapture::Finish() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    std::rewind(file_);
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
        text.append(buffer, n);
    std::fclose(file_);
    file_ = nullptr;
    return text;
}

void HoldKeys(unsigned keys) {
    std::fill(std::begin(g_keys), std::end(g_keys), 0);
    for (int i = 0; i < kKeyCount; ++i)
        if (keys & (1u << i)) g_keys[kKeyCodes[i]] = 1;
}

bool RiseStarted(const Game& game, unsigned elapsed) {
    // An update with time in it removes the RISE_START of an earlier one.
    return elapsed > 0 && std::any_of(game.events.begin(), game.events.end(),
                                      [](const Event& e) { return e.kind == RISE_START; });
}

Playback Play(const Recording& recording) {
    g_numPlayers = kPlayers;
    std::string error;
    g_options = Options{};
    ParseOptions(recording.options.c_str(), &g_options, &error);
    StartLocalGame(static_cast<unsigned>(recording.second));
    Game& game = *g_pGame;

    Playback playback;
    std::vector<long> turnEnds;
    StdoutCapture capture;
    for (const Turn& turn : recording.turns) {
        HoldKeys(turn.keys);
        ProcessInput();
        TakeSessionTurn();
        game.Update(turn.elapsed);
        playback.rises += RiseStarted(game, turn.elapsed);
        turnEnds.push_back(capture.Size());
    }
    const std::string raw = capture.Finish();
    HoldKeys(0);

    bool lineStart = true;
    long at = 0;
    for (size_t turn = 0; turn < turnEnds.size(); ++turn) {
        for (; at < turnEnds[turn]; ++at) {
            if (lineStart) playback.log += std::to_string(turn + 1) + ": ";
            playback.log += raw[static_cast<size_t>(at)];
            lineStart = raw[static_cast<size_t>(at)] == '\n';
        }
    }
    playback.state = StateDigest(game);
    EndSession();
    g_options = Options{};
    return playback;
}

std::string StateDigest(const Game& game) {
    std::ostringstream out;
    out << "now " << game.now << " gameOver " << game.gameOver << '\n';
    char height[32];
    for (int x = 0; x < game.boardSize; ++x) {
        for (int y = 0; y < game.boardSize; ++y) {
            const Cell& c = game.board[x][y];
            std::snprintf(height, sizeof height, "%.9g", c.height);
            out << "cell " << x << ',' << y << " state " << c.state << " orientation " << c.orientation
                << " height " << height << " chain " << c.chain << '\n';
        }
    }
    for (int i = 0; i < game.playerCount; ++i) {
        const Player& p = game.players[i];
        out << "player " << i << " at " << p.x << ',' << p.y << " score " << p.score << " ready " << p.ready
            << " command " << p.command << " facing " << p.facing << " smashed " << p.smashed << '\n';
    }
    for (const Event& e : game.events)
        out << "event " << e.kind << " due " << e.due << " at " << e.x << ',' << e.y << " a " << e.a << " b "
            << e.b << '\n';
    return out.str();
}

std::string FirstDifference(const std::string& expected, const std::string& actual) {
    if (expected == actual) return "";
    const std::vector<std::string> want = Lines(expected);
    const std::vector<std::string> got = Lines(actual);
    size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i])
        ++i;
    if (i == want.size() && i == got.size()) return "the last line ends differently";
    const auto show = [i](const std::vector<std::string>& lines) {
        return i < lines.size() ? "\"" + lines[i] + "\"" : std::string("the end");
    };
    return "line " + std::to_string(i + 1) + ": expected " + show(want) + ", got " + show(got);
}

const std::vector<RecordedGame>& RecordedGames() {
    static const std::vector<RecordedGame> games = {
        {"chains", 3000, {"Score: ", "Chainscore: ", "(muliplier: 3)"}},
        {"smashes", 3000, {"Score: ", "Smashing player", "unsmashing player"}},
        {"to_the_end", 5000, {"Chainscore: ", "1's sunk!", "caught a RISE event", "Game over!!"}},
        {"computer", 3000, {"Total score for player 1: ", "Chainscore: "}, "--cpu 2 --level 3"},
    };
    return games;
}

bool Covers(const RecordedGame& game, const Playback& playback) {
    return playback.rises > 0 &&
           std::all_of(game.mustShow.begin(), game.mustShow.end(),
                       [&](const std::string& text) { return playback.log.find(text) != std::string::npos; });
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
