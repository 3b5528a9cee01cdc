// The modes of play switched while the program runs, through WinMain frame by
// frame: a game on this machine, an online match against a second side (a
// match in this process) on a real rolvo-server, a game on this machine again
// and the replay of that match, all in the one window with the one sound
// device. Each mode is seen running, the old one's room is left, its replay
// saved, its sounds stopped and its pause let go. Every wait is for what the
// program shows or says, within a generous number of frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "audio/audio.h"
#include "online/match.h"
#include "online/replay_playback.h"
#include "session/mode_switches.h"
#include "session/session.h"
#include "tests/online/server_process.h"
#include "tests/session/scripted_run.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int kFrameLimit = 5000;
constexpr int kMatchTicks = 120;  // confirmed by the second side before the program leaves

class Silent : public GameLog {
    void Line(const char*) override {}
};

bool Sounds(IDirectSoundBuffer* buffer) {
    DWORD status = 0;
    return buffer && buffer->GetStatus(&status) == S_OK && (status & DSBSTATUS_PLAYING);
}

bool AnySounds() {
    bool any = Sounds(g_pGameOverBuffer);
    for (int i = 0; i < EFFECT_COPIES; ++i)
        any = any || Sounds(g_pClunkBuffers[i]) || Sounds(g_pSlideBuffers[i]) || Sounds(g_pZapBuffers[i]);
    return any;
}

// The last line of `out` before `at` that starts with `text`.
std::string LastLineBefore(const std::string& out, const std::string& text, size_t at) {
    const size_t start = out.rfind("\n" + text, at);
    if (start == std::string::npos) return "";
    return out.substr(start + 1, out.find('\n', start + 1) - start - 1);
}

// What a frame shows of the game: the shell's update after the turn may set
// a move going from the held keys, so not the whole state.
std::vector<int> Shown(const Game& game) {
    std::vector<int> shown = {game.now, game.gameOver};
    for (int x = 0; x < game.boardSize; ++x)
        for (int y = 0; y < game.boardSize; ++y)
            shown.insert(shown.end(), {game.board[x][y].state, game.board[x][y].orientation});
    for (int i = 0; i < game.playerCount; ++i)
        shown.insert(shown.end(), {game.players[i].x, game.players[i].y, game.players[i].score});
    return shown;
}

// The replay file played to its end here, away from the program.
struct Expected {
    int ticks = 0;
    std::vector<int> shown;  // at the end
    uint64_t lastTickHash = 0;
};

Expected PlayedToTheEnd(const std::string& path) {
    Expected expected;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return expected;
    std::vector<uint8_t> bytes;
    for (int c; (c = std::fgetc(file)) != EOF;)
        bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    Replay replay;
    if (ReadReplay(bytes, &replay) != REPLAY_OK) return expected;
    Silent log;
    ReplayPlayback playback(std::move(replay), &log, [](const char*) {});
    while (!playback.finished())
        playback.Turn(1000);
    Game frame(0, 7, 2, 0u);
    playback.Present(frame);
    expected.ticks = playback.ticks();
    expected.shown = Shown(frame);
    expected.lastTickHash = playback.HashAfter(playback.ticks() - 1);
    return expected;
}

TEST(SwitchModesProgram, LocalThenOnlineThenLocalThenTheMatchsReplayInOneWindowWithOneSoundDevice) {
    // Started and stopped within the run: the thread that reads its output
    // holds a stream that capturing the program's own output must flush.
    std::optional<TestServer> server;
    const std::string replayPath = testing::TempDir() + "rolvo_switch_modes_test.rlvr";
    std::remove(replayPath.c_str());

    enum Phase { LOCAL, ONLINE, LOCAL_AGAIN, REPLAY, DONE } phase = LOCAL;
    SDL_Window* window = nullptr;
    IDirectSound8* sound = nullptr;
    int framesInAnotherWindowOrDevice = 0;
    int phaseFrame = 0;
    int stuckIn = -1;  // the phase the frame limit ended, if any
    const Game* localGame = nullptr;
    int localNow = -1, onlineNow = -1, localAgainNow = -1;
    bool soundedBeforeSwitch = false, soundedAfterSwitch = true, pausedAfterSwitch = true, heldAfterSwitch = true;
    Silent guestLog;
    std::optional<OnlineMatch> guest;
    int guestConfirmedAtSwitch = 0, guestConfirmedAtEnd = 0;
    uint64_t guestHashAtTheReplaysEnd = 0;
    bool guestSawTheLeave = false;
    Expected expected;
    bool replayStatus = false;
    std::vector<int> replayShown;

    const auto next = [&](Phase to) {
        phase = to;
        phaseFrame = 0;
    };

#ifdef __SANITIZE_ADDRESS__
    // The GL driver's first frame keeps a little it never frees: from then on,
    // anything left unfreed is the program's.
    __lsan_disable();
#endif
    const ProgramRun run = RunFrames([&](int frame) {
#ifdef __SANITIZE_ADDRESS__
        if (frame == 2) __lsan_enable();
#endif
        if (frame == 1) {
            window = SDL_GL_GetCurrentWindow();
            sound = g_pDirectSound;
            server.emplace();
        }
        framesInAnotherWindowOrDevice += SDL_GL_GetCurrentWindow() != window || g_pDirectSound != sound;
        if (guest) {
            guest->Turn(kFrameMs, NONE);
            guestSawTheLeave = guestSawTheLeave || guest->status().end == END_PEER_LEFT;
        }
        ++phaseFrame;
        if (frame == kFrameLimit) {
            stuckIn = phase;
            next(DONE);
        }
        switch (phase) {
            case LOCAL:
                if (phaseFrame == 10) {
                    localGame = g_pGame;
                    PlayEffect(EFFECT_GAME_OVER);
                    PressKey(SDL_SCANCODE_P, SDLK_p);
                } else if (phaseFrame == 11) {
                    localNow = g_pGame->now;
                    soundedBeforeSwitch = Sounds(g_pGameOverBuffer);
                    OnlineSettings settings;
                    settings.server = {"127.0.0.1", server->port()};
                    StartOnline(std::move(settings), {false, false}, replayPath);
                    soundedAfterSwitch = AnySounds();
                    pausedAfterSwitch = g_bPaused;
                    PlayEffect(EFFECT_ZAP);
                    heldAfterSwitch = !Sounds(g_pZapBuffers[0]);
                    next(ONLINE);
                }
                break;
            case ONLINE: {
                const OnlineStatus& status = *OnlineStatusNow();
                if (!guest && status.welcomed && status.code[0]) {
                    OnlineSettings settings;
                    settings.server = {"127.0.0.1", server->port()};
                    std::copy_n(status.code, settings.join.size(), settings.join.begin());
                    settings.gameLog = &guestLog;
                    settings.say = [](const char*) {};
                    guest.emplace(std::move(settings));
                }
                if (guest && guest->ConfirmedTicks() >= kMatchTicks) {
                    onlineNow = g_pGame->now;
                    guestConfirmedAtSwitch = guest->ConfirmedTicks();
                    StartLocalGame(7);
                    next(LOCAL_AGAIN);
                }
                break;
            }
            case LOCAL_AGAIN:
                if (guestSawTheLeave && phaseFrame >= 30) {
                    localAgainNow = g_pGame->now;
                    expected = PlayedToTheEnd(replayPath);
                    ASSERT_TRUE(StartReplay(replayPath.c_str()));
                    next(REPLAY);
                }
                break;
            case REPLAY:
                replayStatus = OnlineStatusNow() && OnlineStatusNow()->replay;
                replayShown = Shown(*g_pGame);
                if (replayShown == expected.shown) next(DONE);
                break;
            case DONE:
                break;
        }
        if (phase == DONE && phaseFrame == 1) {
            if (guest) {
                guestConfirmedAtEnd = guest->ConfirmedTicks();
                if (expected.ticks > 0 && expected.ticks <= guestConfirmedAtEnd)
                    guestHashAtTheReplaysEnd = guest->ConfirmedHash(expected.ticks - 1);
            }
            guest.reset();
            server.reset();
            CloseWindow();
        }
    });

    EXPECT_EQ(run.status, 0);
#ifdef __SANITIZE_ADDRESS__
    // Now, with the program ended and the drivers still loaded: what they
    // keep until they are unloaded at exit is theirs, and still reachable.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the modes left memory behind";
#endif
    EXPECT_EQ(stuckIn, -1) << "the phase that did not end within " << kFrameLimit << " frames";
    EXPECT_EQ(framesInAnotherWindowOrDevice, 0) << "a mode opened a window or a sound device of its own";
    EXPECT_GT(localNow, 0) << "the first game did not run";
    EXPECT_TRUE(soundedBeforeSwitch);
    EXPECT_FALSE(soundedAfterSwitch) << "a sound of the game left went on into the match";
    EXPECT_FALSE(pausedAfterSwitch) << "the match began paused";
    EXPECT_FALSE(heldAfterSwitch) << "the pause's hold on the sounds outlived the game left";
    EXPECT_GT(onlineNow, 0) << "the online game did not run";
    EXPECT_TRUE(guestSawTheLeave) << "the match was not left: the other side was not told";
    EXPECT_GT(localAgainNow, 0) << "the second game did not run";

    // The replay is of the match played: as long as the program's side had
    // confirmed, ending where the second side's game stood at that tick.
    ASSERT_GT(expected.ticks, 0) << "no replay was saved to " << replayPath;
    EXPECT_LE(expected.ticks, guestConfirmedAtEnd);
    EXPECT_GE(expected.ticks, guestConfirmedAtSwitch - kMatchTicks / 2);
    EXPECT_EQ(expected.lastTickHash, guestHashAtTheReplaysEnd);
    EXPECT_TRUE(replayStatus);
    EXPECT_EQ(replayShown, expected.shown) << "the replay did not play the match's ticks to the end";

    const size_t saved = run.out.find("Replay saved to " + replayPath + "\n");
    ASSERT_NE(saved, std::string::npos) << run.out;
    const std::string left = LastLineBefore(run.out, "Confirmed tick ", saved);
    EXPECT_EQ(left, "Confirmed tick " + std::to_string(expected.ticks - 1) + ", state hash " +
                        [&] {
                            char hex[24];
                            std::snprintf(hex, sizeof hex, "0x%016llx",
                                          static_cast<unsigned long long>(expected.lastTickHash));
                            return std::string(hex);
                        }());
    EXPECT_EQ(LastLineBefore(run.out, "Confirmed tick ", std::string::npos), left)
        << "the replay did not end where the match was left";
    std::remove(replayPath.c_str());
}

}  // namespace
