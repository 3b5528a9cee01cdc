/*
 * Reads a whole file into memory, has ReadReplay parse it, and hands the replay on only if its
 * protocol version is this program's own. Each refusal prints its reason before returning none.
 */
#include "session/load_replay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char* Problem(ReplayProblem problem) {
    switch (problem) {
        case REPLAY_NOT_A_REPLAY:
            return "not a replay file";
        case REPLAY_OTHER_FORMAT:
            return "a replay of a layout this program does not know";
        // REPLAY_OK does not get here, since LoadReplay asks only after a failure.
        default:
            return "a damaged replay file";
    }
}

}  // namespace

std::optional<Replay> LoadReplay(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        // errno still holds fopen's error here; a library call put in between could overwrite it.
        std::fprintf(stderr, "rolvo: cannot read %s: %s\n", path, std::strerror(errno));
        return std::nullopt;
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
        return std::nullopt;
    }
    // A file that parses well is still refused unless the versions are equal, whether it is older
    // or newer.
    if (replay.version != kProtocolVersion) {
        std::fprintf(stderr, "rolvo: %s is a match of protocol version %d; this program plays version %d\n", path,
                     replay.version, kProtocolVersion);
        return std::nullopt;
    }
    return replay;
}
