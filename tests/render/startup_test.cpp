// Start-up failures of the renderer, shown in boxes that also go to standard
// error. This program is built without the executable's resources.
#include <gtest/gtest.h>

#include <string>

#include "platform/resources.h"
#include "render/render.h"
#include "tests/render/offscreen.h"

namespace {

TEST(RenderStartup, NoWindowFailsAtTheDevice) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(InitD3D(nullptr), E_FAIL);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Rolvo.exe: CreateDevice() failed: 1400\n"),
              std::string::npos);
    EXPECT_EQ(g_pd3dDevice, nullptr);
}

TEST(RenderStartup, MissingBitmapFailsAtTheTexture) {
    ASSERT_EQ(InitD3D(CreateTestWindow(32, 32)), S_OK);
    testing::internal::CaptureStderr();
    EXPECT_EQ(InitGeometry(), E_FAIL);
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find(
            "Rolvo.exe: Couldnt create texture: " + std::to_string(ERROR_RESOURCE_TYPE_NOT_FOUND) + "\n"),
        std::string::npos);
    EXPECT_EQ(g_pVB, nullptr);
}

}  // namespace
