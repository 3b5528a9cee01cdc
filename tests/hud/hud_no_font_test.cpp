// A program built without its resources has no font to draw with: the HUD
// says so on the console and draws nothing, and the game goes on without it.
#include <gtest/gtest.h>

#include <string>

#include "hud/hud.h"
#include "platform/resources.h"
#include "render/render.h"
#include "tests/render/offscreen.h"

namespace {

TEST(HudWithoutFonts, SaysSoAndLeavesTheFrameAlone) {
    ASSERT_EQ(InitD3D(CreateTestWindow(64, 64)), S_OK);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(FAILED(InitHud(nullptr)));
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "Couldnt create font: " + std::to_string(ERROR_RESOURCE_TYPE_NOT_FOUND) + " (no text on screen)\n");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no raster font"), std::string::npos);
    EXPECT_EQ(g_pfnDrawOverlay, nullptr);
}

}  // namespace
