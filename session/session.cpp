#include "session/session.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>

#include "app/globals.h"
#include "audio/audio.h"
#include "online/server_address.h"
#include "session/online_play.h"
#include "session/replay_play.h"

Options g_options;
bool g_bPaused;

namespace {

constexpr WPARAM kPauseKey = 'P';
constexpr WPARAM kNewGameKey = VK_F2;
constexpr WPARAM kSwitchPlayer2Key = VK_F3;

void SetPaused(bool paused) {
    g_bPaused = paused;
    // A sound event stays queued until an update moves the clock on, and every
    // frame meets it again: held, it would restart its effect each paused frame.
    HoldEffects(paused);
    std::printf(paused ? "Game paused\n" : "Game resumed\n");
}

// The new game takes the old one's place, so g_pGame and the shell's own
// Game stay valid; it draws a fresh board, seeded from the clock.
void StartNewGame() {
    const int boardSize = g_pGame->boardSize;
    const int playerCount = g_pGame->playerCount;
    g_pGame->~Game();
    new (g_pGame) Game(0, boardSize, playerCount);
    SeatComputerPlayers();
    std::printf("New game\n");
    if (g_bPaused) SetPaused(false);
}

}  // namespace

bool ReadCommandLine(LPCSTR commandLine, int* exitStatus) {
    std::string error;
    if (!ParseOptions(commandLine, &g_options, &error)) {
        std::fprintf(stderr, "rolvo: %s\n%s", error.c_str(), OptionsUsage());
        *exitStatus = 2;
        return false;
    }
    if (g_options.help) {
        std::printf("%s", OptionsUsage());
        *exitStatus = 0;
        return false;
    }
    if (!g_options.replay.empty() && !LoadReplay(g_options.replay.c_str())) {
        *exitStatus = 1;
        return false;
    }
    if (g_options.online() && g_options.server.empty()) {
        const char* named = std::getenv("ROLVO_SERVER");
        g_options.server = named && *named ? named : std::string(kDefaultServer);
        ServerAddress address;
        if (!ParseServerAddress(g_options.server, &address)) {
            std::fprintf(stderr, "rolvo: ROLVO_SERVER is %s, not HOST:PORT\n", g_options.server.c_str());
            *exitStatus = 2;
            return false;
        }
    }
    return true;
}

unsigned FirstGameSeed() {
    return g_options.seed.value_or(static_cast<unsigned>(std::time(nullptr)));
}

void OnSessionKey(WPARAM vk) {
    if (!g_options.keysPlay()) return;
    if (g_options.online()) {
        if (vk == kPauseKey) RequestOnlinePause();
        if (vk == kNewGameKey) RequestOnlineNewGame();
        if (vk == kSwitchPlayer2Key) HandOnlineSeatToComputer();
        return;
    }
    if (!g_pGame) return;
    if (vk == kPauseKey) {
        SetPaused(!g_bPaused);
    } else if (vk == kNewGameKey) {
        StartNewGame();
    } else if (vk == kSwitchPlayer2Key && g_pGame->playerCount > 1) {
        SwitchPlayer2();
    }
}

DWORD GameElapsed(DWORD elapsed) {
    return g_bPaused || g_options.online() || !g_options.replay.empty() ? 0 : elapsed;
}
