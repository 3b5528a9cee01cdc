// The whole program built without its resources: the dice bitmap is missing.
// Start-up stops at the geometry with both boxes, no frame is drawn, the
// report is printed and the program ends normally.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resources.h"
#include "tests/app/run_program.h"

namespace {

TEST(NoDiceBitmap, StartUpEndsWithTheGeometryBoxAndAnEmptyReport) {
    const ProgramRun run = RunProgram();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.Boxes(),
              (std::vector<std::string>{
                  "Rolvo.exe: Couldnt create texture: " + std::to_string(ERROR_RESOURCE_TYPE_NOT_FOUND),
                  "Rolvo.exe: InitGeometry() failed ",
              }));
    EXPECT_TRUE(run.out.ends_with("Total frames: 0\nElapsed Time: 0.000000s\nFrames per second: 0.000000\n"))
        << run.out;
}

}  // namespace
