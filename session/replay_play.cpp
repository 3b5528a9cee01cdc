#include "session/replay_play.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

#include "app/globals.h"
#include "game/constants.h"
#include "online/replay_playback.h"
#include "rollback/timeline.h"

namespace {

struct Playing {
    Playing(Replay replay, DWORD now) : playback(std::move(replay)), lastTurn(now) {}

    ReplayPlayback playback;
    DWORD lastTurn;
    Game frame{0, kBoardSize, Timeline::kPlayers, 0u};
    OnlineStatus status{.welcomed = true, .link = LINK_UP, .peer = PEER_PRESENT, .replay = true};
};

std::optional<Replay> g_loaded;
std::optional<Playing> g_playing;

const char* Problem(ReplayProblem problem) {
    switch (problem) {
        case REPLAY_NOT_A_REPLAY:
            return "not a replay file";
        case REPLAY_OTHER_FORMAT:
            return "a replay of a layout this program does not know";
        default:
            return "a damaged replay file";
    }
}

}  // namespace

bool LoadReplay(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "rolvo: cannot read %s: %s\n", path, std::strerror(errno));
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    Replay replay;
    const ReplayProblem problem = ReadReplay(bytes, &replay);
    if (problem != REPLAY_OK) {
        std::fprintf(stderr, "rolvo: %s is %s\n", path, Problem(problem));
        return false;
    }
    if (replay.version != kProtocolVersion) {
        std::fprintf(stderr, "rolvo: %s is a match of protocol version %d; this program plays version %d\n", path,
                     replay.version, kProtocolVersion);
        return false;
    }
    g_loaded = std::move(replay);
    return true;
}

void TakeReplayTurn() {
    const DWORD now = timeGetTime();
    if (!g_playing) g_playing.emplace(std::move(*g_loaded), now);
    Playing& playing = *g_playing;
    playing.playback.Turn(now - playing.lastTurn);
    playing.lastTurn = now;
    playing.status.paused = playing.playback.paused();
    playing.playback.Present(playing.frame);
    g_pGame = &playing.frame;
}

const OnlineStatus* ReplayStatusNow() { return g_playing ? &g_playing->status : nullptr; }

void StopReplay() {
    if (g_playing) g_playing->playback.Stop();
}
