// A fresh XDG_CONFIG_HOME for one test, so that no test reads or writes the
// settings of the machine's user; the environment is put back as it was after.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// Sets the variable, or unsets it for null.
inline void SetOrUnset(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

class ScratchConfigHome {
public:
    ScratchConfigHome()
        : folder_(
              std::filesystem::path(testing::TempDir()) /
              ("rolvo_config_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()))),
          config_(Saved("XDG_CONFIG_HOME")),
          home_(Saved("HOME")) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "rolvo");
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    }
    ~ScratchConfigHome() {
        SetOrUnset("XDG_CONFIG_HOME", config_ ? config_->c_str() : nullptr);
        SetOrUnset("HOME", home_ ? home_->c_str() : nullptr);
        std::filesystem::remove_all(folder_);
    }
    const std::filesystem::path& Folder() const { return folder_; }
    // Where the program keeps its settings in it.
    std::filesystem::path File() const { return folder_ / "rolvo" / "settings"; }

private:
    static std::optional<std::string> Saved(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    std::filesystem::path folder_;
    std::optional<std::string> config_;
    std::optional<std::string> home_;
};
