// Runs the whole program in the test's process through its entry point, with
// the command line given and standard input at its end, so that the final
// wait for Enter returns at once.
// Once per process: the program keeps its window and device to the end.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32.h"

struct ProgramRun {
    int status;
    std::string out;
    std::string err;

    // The lines of standard error that are message boxes, in order.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        std::istringstream lines(err);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("Rolvo.exe: ")) boxes.push_back(line);
        return boxes;
    }
};

inline ProgramRun RunProgram(const char* commandLine = "") {
    EXPECT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status =
        WinMain(reinterpret_cast<HINSTANCE>(uintptr_t{0x400000}), nullptr, const_cast<LPSTR>(commandLine),
                SW_SHOWDEFAULT);
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    return {status, out, err};
}
