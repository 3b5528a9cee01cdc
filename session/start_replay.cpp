#include "session/current_mode.h"
#include "session/load_replay.h"
#include "session/mode_switches.h"
#include "session/replay_play.h"

bool StartReplay(const char* path) {
    std::optional<Replay> replay = LoadReplay(path);
    if (!replay) return false;
    SwitchMode([&] { return std::make_unique<ReplayPlay>(std::move(*replay)); });
    return true;
}
