/*
 * Checks how sound effects are chosen and started from the pools of copies held in global arrays,
 * and how hold, stop, volume and silence act on them. The fixture fills the pools with real
 * buffers loaded from a wave file. Tests then either watch the status of those buffers or put
 * fakes in their slots to count calls and force results. Because the pools are global, they are
 * emptied after each test.
 */
#include "audio/audio.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/audio/fake_buffer.h"
#include "tests/audio/test_support.h"

namespace {

// One status for each slot of a pool. An empty slot gives 0xDEAD, so it cannot be mistaken for an
// idle copy with status 0.
std::vector<DWORD> Statuses(IDirectSoundBuffer** copies) {
    std::vector<DWORD> statuses;
    for (int i = 0; i < EFFECT_COPIES; ++i)
        statuses.push_back(copies[i] ? Status(copies[i]) : 0xDEADu);
    return statuses;
}

// The statuses expected when the first so many copies play and the rest are idle.
std::vector<DWORD> Playing(int copies) {
    std::vector<DWORD> statuses(EFFECT_COPIES, 0);
    for (int i = 0; i < copies; ++i)
        statuses[i] = DSBSTATUS_PLAYING;
    return statuses;
}

class PlayEffectTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(DirectSoundCreate8(nullptr, &g_pDirectSound, nullptr), S_OK);
        // Two seconds of silence: long enough to stay busy through a test.
        std::string path =
            WriteTempFile("effect.wav", Join({Text("data"), {0x88, 0x58, 0x01, 0}, Bytes(88200 * 2)}));
        testing::internal::CaptureStdout();
        for (IDirectSoundBuffer** copies : {g_pClunkBuffers, g_pSlideBuffers, g_pZapBuffers})
            ASSERT_EQ(LoadWave(copies, EFFECT_COPIES, path.c_str()), S_OK);
        // The game over sound has a single buffer instead of a pool, and is loaded with a copy
        // count of 0.
        ASSERT_EQ(LoadWave(&g_pGameOverBuffer, 0, path.c_str()), S_OK);
        testing::internal::GetCapturedStdout();
    }

    // Tests store the addresses of local fakes in these globals. They are cleared so that no
    // pointer to a fake outlives its test.
    void TearDown() override {
        for (IDirectSoundBuffer** copies : {g_pClunkBuffers, g_pSlideBuffers, g_pZapBuffers})
            std::fill(copies, copies + EFFECT_COPIES, nullptr);
        g_pGameOverBuffer = nullptr;
    }
};

TEST_F(PlayEffectTest, EachRequestStartsTheFirstIdleCopyAndASixthIsDropped) {
    const struct {
        Effect effect;
        IDirectSoundBuffer** copies;
    } pools[] = {
        {EFFECT_CLUNK, g_pClunkBuffers}, {EFFECT_SLIDE, g_pSlideBuffers}, {EFFECT_ZAP, g_pZapBuffers}};
    for (const auto& pool : pools) {
        SCOPED_TRACE(testing::Message() << "effect " << pool.effect);
        testing::internal::CaptureStdout();
        for (int request = 1; request <= EFFECT_COPIES + 1; ++request) {
            PlayEffect(pool.effect);
            // The count stops at EFFECT_COPIES, so the request beyond it must change nothing: no
            // copy is restarted and nothing is printed.
            EXPECT_EQ(Statuses(pool.copies), Playing(std::min(request, EFFECT_COPIES)))
                << "request " << request;
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    EXPECT_EQ(Status(g_pGameOverBuffer), 0u);
}

TEST_F(PlayEffectTest, MissingCopiesAreSkipped) {
    g_pZapBuffers[0] = nullptr;
    g_pZapBuffers[1] = nullptr;
    PlayEffect(EFFECT_ZAP);
    EXPECT_EQ(Statuses(g_pZapBuffers), (std::vector<DWORD>{0xDEAD, 0xDEAD, DSBSTATUS_PLAYING, 0, 0}));

    std::fill(g_pSlideBuffers, g_pSlideBuffers + EFFECT_COPIES, nullptr);
    g_pGameOverBuffer = nullptr;
    testing::internal::CaptureStdout();
    PlayEffect(EFFECT_SLIDE);
    PlayEffect(EFFECT_GAME_OVER);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(PlayEffectTest, GameOverPlaysItsOneBufferWithoutAskingItsStatus) {
    // The fake claims to be playing already. Code that asked first would skip it, so two plays and
    // no query show that it is started blindly.
    FakeBuffer gameOver(DSBSTATUS_PLAYING);
    g_pGameOverBuffer = &gameOver;
    PlayEffect(EFFECT_GAME_OVER);
    PlayEffect(EFFECT_GAME_OVER);
    EXPECT_EQ(gameOver.plays, 2);
    EXPECT_EQ(gameOver.statusQueries, 0);
}

TEST_F(PlayEffectTest, OnlyACopyWithStatusZeroCountsAsIdle) {
    FakeBuffer lost(DSBSTATUS_BUFFERLOST);
    FakeBuffer lostWhilePlaying(DSBSTATUS_BUFFERLOST | DSBSTATUS_PLAYING);
    FakeBuffer idle(0);
    FakeBuffer spare(0);
    IDirectSoundBuffer* copies[] = {&lost, &lostWhilePlaying, &idle, &spare};
    // Only the first four slots are replaced. The search must pass the two lost buffers and stop
    // at the third, so the spare stays untouched.
    std::copy(std::begin(copies), std::end(copies), g_pClunkBuffers);
    PlayEffect(EFFECT_CLUNK);
    EXPECT_EQ(lost.plays + lostWhilePlaying.plays + spare.plays, 0);
    EXPECT_EQ(idle.plays, 1);
}

TEST_F(PlayEffectTest, FailedPlayIsPrintedWithTheLastErrorAndNotRetried) {
    // The same fake serves both effects, so its two plays are one for each request. The idle spare
    // behind it must not be tried after the failure.
    FakeBuffer failing(0, DSERR_BUFFERLOST);
    FakeBuffer spare(0);
    g_pSlideBuffers[0] = &failing;
    g_pSlideBuffers[1] = &spare;
    g_pGameOverBuffer = &failing;
    testing::internal::CaptureStdout();
    PlayEffect(EFFECT_SLIDE);
    PlayEffect(EFFECT_GAME_OVER);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Play failed: 1234\nPlay failed: 1234\n");
    EXPECT_EQ(failing.plays, 2);
    EXPECT_EQ(spare.plays, 0);
}

// A change of mode: what sounded stops, and a pause's hold does not outlive it.
TEST_F(PlayEffectTest, StopEffectsSilencesEveryCopyAndLetsTheHoldGo) {
    for (int request = 0; request < EFFECT_COPIES; ++request)
        for (Effect effect : {EFFECT_CLUNK, EFFECT_SLIDE, EFFECT_ZAP, EFFECT_GAME_OVER})
            PlayEffect(effect);
    // The hold is set while the copies are still playing. The PlayEffect further down starts a
    // copy only if StopEffects has ended the hold.
    HoldEffects(true);
    StopEffects();
    for (IDirectSoundBuffer** copies : {g_pClunkBuffers, g_pSlideBuffers, g_pZapBuffers})
        EXPECT_EQ(Statuses(copies), Playing(0));
    EXPECT_EQ(Status(g_pGameOverBuffer), 0u);

    PlayEffect(EFFECT_ZAP);
    EXPECT_EQ(Statuses(g_pZapBuffers), Playing(1));
}

// The sound's settings: its volume reaches every copy of every effect, and
// while the sound is off nothing starts.
TEST_F(PlayEffectTest, TheVolumeReachesEveryCopyAndSilencedEffectsStartNothing) {
    // Created at full size and not grown afterwards, so the addresses put into the globals stay
    // valid. The last one stands for the game over buffer.
    std::vector<FakeBuffer> fakes(EFFECT_COPIES + 1, FakeBuffer(0));
    for (int i = 0; i < EFFECT_COPIES; ++i)
        g_pClunkBuffers[i] = &fakes[i];
    g_pGameOverBuffer = &fakes.back();
    SetEffectsVolume(-602);
    for (const FakeBuffer& fake : fakes)
        EXPECT_EQ(fake.volume, -602);

    SilenceEffects(true);
    PlayEffect(EFFECT_CLUNK);
    PlayEffect(EFFECT_GAME_OVER);
    // The zap pool still has its real buffers, so silence is checked on their status as well as on
    // the fakes' counts.
    PlayEffect(EFFECT_ZAP);
    EXPECT_EQ(fakes.front().plays + fakes.back().plays, 0);
    EXPECT_EQ(Statuses(g_pZapBuffers), Playing(0));

    SilenceEffects(false);
    // Exactly one play in total shows that the request made during the silence was dropped and not
    // saved up.
    PlayEffect(EFFECT_CLUNK);
    EXPECT_EQ(fakes.front().plays, 1);
}

}  // namespace
