// Runs where OpenAL finds no device at all.
#include "audio/audio.h"

#include <gtest/gtest.h>

namespace {

TEST(NoSoundDevice, DirectSoundCreate8FailsWithNoDriver) {
    IDirectSound8* directSound = nullptr;
    // Cleared so that the value read below can only come from this call.
    SetLastError(0);
    EXPECT_EQ(DirectSoundCreate8(nullptr, &directSound, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(directSound, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(DSERR_NODRIVER));
}

TEST(NoSoundDevice, InitSoundFailsWithAMessageBoxAndLeavesNothingToPlay) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(InitSound(nullptr, nullptr), E_FAIL);
    // The number is DSERR_NODRIVER, 0x88780078, printed as a signed decimal.
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("Rolvo.exe: DirectSoundCreate8() failed: -2005401480\n"),
        std::string::npos);
    EXPECT_EQ(g_pDirectSound, nullptr);
    // Nothing is asserted about these calls; the test passes if they return normally with no
    // buffers loaded.
    for (Effect effect : {EFFECT_GAME_OVER, EFFECT_ZAP, EFFECT_SLIDE, EFFECT_CLUNK})
        PlayEffect(effect);
}

}  // namespace
