// The settings take effect: the keys of a kept settings file steer, the
// volume is heard in even steps and the sound off plays nothing, the colours
// follow the choice.
#include "session/apply_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/app.h"
#include "audio/audio.h"
#include "render/player_colors.h"
#include "session/kept_settings.h"
#include "tests/audio/fake_buffer.h"
#include "tests/game/board_fixture.h"
#include "tests/settings/scratch_config_home.h"

namespace {

class KeptKeys : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        g_pGame = &g;
        g_numPlayers = 2;
    }
    void TearDown() override {
        ApplySettings(Settings{});
        g_pGame = nullptr;
    }

    // Holds the key for a turn and lets the move end; where player 1 stands then.
    std::pair<int, int> AfterHolding(int key) {
        CaptureLog([&] {
            g_keys[key] = 1;
            ProcessInput();
            g.Update(16);
            g_keys[key] = 0;
            ProcessInput();
            g.Update(300);
        });
        return {g.players[0].x, g.players[0].y};
    }

    ScratchConfigHome home_;
};

TEST_F(KeptKeys, PlayerOnesUpKeyFromTheFileMovesThePlayerAndTheOldOneNoLonger) {
    std::ofstream(home_.File()) << "player1.up = U\n";
    ApplySettings(LoadKeptSettings());
    const std::pair<int, int> start = {g.players[0].x, g.players[0].y};
    EXPECT_EQ(AfterHolding(VK_UP), start);
    EXPECT_NE(AfterHolding('U'), start);
}

TEST(SoundBufferVolume, IsTwentyLog10OfTheShareInHundredthsOfADecibel) {
    const struct {
        int volume;
        LONG expected;
    } cases[] = {
        {kHighestVolume, DSBVOLUME_MAX}, {50, -602}, {10, -2000}, {1, -4000}, {0, DSBVOLUME_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        EXPECT_EQ(SoundBufferVolume(c.volume), c.expected);
    }
}

TEST(SoundSettings, SetTheVolumeAndOffPlayNothing) {
    const struct {
        bool sound;
        int volume;
        LONG heard;
        int plays;
    } cases[] = {
        {true, kHighestVolume, DSBVOLUME_MAX, 1}, {true, 50, -602, 1}, {true, 0, DSBVOLUME_MIN, 1},
        {false, kHighestVolume, DSBVOLUME_MAX, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sound << " " << c.volume);
        FakeBuffer gameOver(0);
        g_pGameOverBuffer = &gameOver;
        Settings settings;
        settings.sound = c.sound;
        settings.volume = c.volume;
        ApplySettings(settings);
        PlayEffect(EFFECT_GAME_OVER);
        EXPECT_EQ(gameOver.volume, c.heard);
        EXPECT_EQ(gameOver.plays, c.plays);
        // The fake goes with this case: no later call may reach it.
        g_pGameOverBuffer = nullptr;
    }
    ApplySettings(Settings{});
}

TEST(PlayerColors, FollowTheChoiceWithTheirNames) {
    const struct {
        PlayerColours choice;
        D3DCOLOR colors[2];
        const char* names[2];
    } cases[] = {
        {PlayerColours::standard, {0xFFFF6666, 0xFF6666FF}, {"red", "blue"}},
        {PlayerColours::colourBlind, {kColorBlindColors[0].color, kColorBlindColors[1].color},
         {"vermilion", "sky blue"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names[0]);
        Settings settings;
        settings.colours = c.choice;
        ApplySettings(settings);
        for (int player = 0; player < 2; ++player) {
            EXPECT_EQ(g_playerColors[player].color, c.colors[player]);
            EXPECT_STREQ(g_playerColors[player].name, c.names[player]);
        }
    }
    ApplySettings(Settings{});
}

}  // namespace
