// Records the games kept in tests/replay/data. For each, it plays seeded random
// games until one shows in its log all that the game is kept for, and writes its
// recording (NAME.keys), log (NAME.log) and final state (NAME.state). After a
// rule changes on purpose, run it through the rolvo_record target and review
// the difference in the data before committing it.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "session/options.h"
#include "tests/replay/random_input.h"
#include "tests/replay/replay.h"

namespace {

// 2026-01-01 00:00:00 UTC; the game seeded with attempt k starts k seconds later.
constexpr std::time_t kFirstSecond = 1767225600;
constexpr std::uint32_t kAttempts = 1000;

bool Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

// The keys of the players at the keyboard: the computer steers the others.
unsigned KeyboardKeys(const char* options) {
    Options seats;
    std::string error;
    ParseOptions(options, &seats, &error);
    unsigned keys = 0;
    for (int player = 0; player < 2; ++player)
        if (!seats.computer[player]) keys |= 0xFu << (4 * player);
    return keys;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<RecordedGame>& games = RecordedGames();
    for (std::uint32_t g = 0; g < games.size(); ++g) {
        const RecordedGame& game = games[g];
        std::uint32_t attempt = 0;
        Recording recording;
        Playback playback;
        for (; attempt < kAttempts; ++attempt) {
            const std::uint32_t seed = g * kAttempts + attempt;
            recording = Recording{kFirstSecond + seed, {}, game.options};
            RandomInput input(seed);
            const unsigned keyboard = KeyboardKeys(game.options);
            for (int turn = 0; turn < game.turns; ++turn) {
                Turn next = input.Next();
                next.keys &= keyboard;
                recording.turns.push_back(next);
            }
            playback = Play(recording);
            if (Covers(game, playback)) break;
        }
        if (attempt == kAttempts) {
            std::fprintf(stderr, "%s: no game in %u attempts shows all it must\n", game.name, kAttempts);
            return 1;
        }
        const std::string base = dir + "/" + game.name;
        if (!Write(base + ".keys", FormatRecording(recording)) || !Write(base + ".log", playback.log) ||
            !Write(base + ".state", playback.state))
            return 1;
        std::printf("%s: attempt %u, second %lld, %zu turns, %d rises\n", game.name, attempt,
                    static_cast<long long>(recording.second), recording.turns.size(), playback.rises);
    }
    return 0;
}
