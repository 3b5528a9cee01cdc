#include "session/saved_replays.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "online/known_inputs_player.h"
#include "protocol/replay_file.h"
#include "protocol/room_code.h"

namespace {

// A folder of thousands of files is read no further.
constexpr int kEntriesRead = 10000;
// Far over the longest match's bytes: a larger file is no replay of ours.
constexpr std::uintmax_t kLargestReplay = 8u << 20;

std::optional<ReplayName> ReadName(const std::string& file) {
    // CODE-YYYYMMDD-HHMMSS-SEAT.rlvr
    constexpr size_t kCode = 6, kWhen = 15;
    const std::string extension = kReplayExtension;
    if (file.size() < kCode + kWhen + 3 + extension.size() ||
        file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
        return std::nullopt;
    const std::string room = file.substr(0, kCode);
    const std::string when = file.substr(kCode + 1, kWhen);
    const bool digits = std::all_of(when.begin(), when.end(), [](char c) {
        return c == '-' || std::isdigit(static_cast<unsigned char>(c));
    });
    if (!ReadRoomCode(room) || file[kCode] != '-' || when[8] != '-' || !digits ||
        file[kCode + 1 + kWhen] != '-')
        return std::nullopt;
    return ReplayName{file, room, when};
}

struct Silence final : GameLog {
    void Line(const char*) override {}
};

// The final score, "34 : 21", played through from the file; empty when it
// cannot be read.
std::string FinalScore(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kLargestReplay) return "";
    std::vector<uint8_t> bytes(size);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "";
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    Replay replay;
    if (got != bytes.size() || ReadReplay(bytes, &replay) != REPLAY_OK || replay.version != kProtocolVersion)
        return "";
    Silence silence;
    KnownInputsPlayer player(replay.seed, &silence, [](const char*) {});
    player.RunUpTo(replay.log, replay.log.BothTicks());
    const Game& game = player.game();
    return std::to_string(game.players[0].score) + " : " + std::to_string(game.players[1].score);
}

}  // namespace

std::vector<ReplayName> NewestReplays(const std::vector<std::string>& files, size_t cap) {
    std::vector<ReplayName> names;
    for (const std::string& file : files)
        if (std::optional<ReplayName> name = ReadName(file)) names.push_back(*name);
    std::sort(names.begin(), names.end(), [](const ReplayName& a, const ReplayName& b) {
        return a.when != b.when ? a.when > b.when : a.file < b.file;
    });
    if (names.size() > cap) names.resize(cap);
    return names;
}

SavedReplays::SavedReplays(std::string folder) : folder_(std::move(folder)) {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder_, error), end; !error && entry != end;
         entry.increment(error)) {
        if (static_cast<int>(files.size()) == kEntriesRead) break;
        files.push_back(entry->path().filename().string());
    }
    names_ = NewestReplays(files, kReplaysOffered);
    labels_.resize(names_.size());
}

// "K7M2QX  2027-01-04 21:15  34 : 21"
std::string SavedReplays::Label(int index) {
    std::string& label = labels_[index];
    if (!label.empty()) return label;
    const std::string& w = names_[index].when;
    const std::string score = FinalScore(Path(index));
    label = names_[index].room + "  " + w.substr(0, 4) + "-" + w.substr(4, 2) + "-" + w.substr(6, 2) + " " +
            w.substr(9, 2) + ":" + w.substr(11, 2) + "  " + (score.empty() ? "unreadable" : score);
    return label;
}
