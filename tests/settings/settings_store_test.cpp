// The desktop's settings store: where the file is, a save that fails leaving
// the last whole file, and what cannot be read.
#include "platform/settings_store.h"
#include "platform/native/settings_file_path.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/settings/scratch_config_home.h"

namespace {

namespace fs = std::filesystem;

// Reads the file directly, so that a check of what was saved does not lean on LoadSettingsText. A
// missing file gives an empty string, just as an empty one does.
std::string Contents(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SettingsStore : public testing::Test {
protected:
    // Built from the folder chosen at the start, so it still names the scratch file after a test
    // has changed the environment.
    fs::path File() const { return home_.File(); }

    // Made anew for each test and put back by its destructor, which leaves the tests free to
    // change XDG_CONFIG_HOME and HOME.
    ScratchConfigHome home_;
};

// Only an absolute XDG_CONFIG_HOME counts: empty, unset or relative, it gives way to .config under
// HOME. With neither variable there is no path at all.
TEST_F(SettingsStore, FollowsTheXdgBaseDirectories) {
    const struct {
        const char* config;  // null: unset
        const char* home;
        const char* path;
    } cases[] = {
        {"/tmp/config", "/home/ada", "/tmp/config/rolvo/settings"},
        {"", "/home/ada", "/home/ada/.config/rolvo/settings"},
        {nullptr, "/home/ada", "/home/ada/.config/rolvo/settings"},
        {"config", "/home/ada", "/home/ada/.config/rolvo/settings"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SetOrUnset("XDG_CONFIG_HOME", c.config);
        SetOrUnset("HOME", c.home);
        EXPECT_EQ(SettingsFilePath(), c.path);
    }
}

TEST_F(SettingsStore, SavesWholeAndLoadsBack) {
    std::string text;
    std::string why;
    EXPECT_EQ(LoadSettingsText(100, &text, &why), SETTINGS_NONE);
    ASSERT_TRUE(SaveSettingsText("hud = off\n", &why)) << why;
    // 213 bytes, so the second save must replace a shorter file, and the load below with a limit
    // of 40 has something to cut.
    const std::string longer = "level = 3\n# " + std::string(200, '-') + "\n";
    ASSERT_TRUE(SaveSettingsText(longer, &why)) << why;
    EXPECT_EQ(LoadSettingsText(1000, &text, &why), SETTINGS_LOADED);
    EXPECT_EQ(text, longer);
    // Cut well past the few bytes a string holds without allocating.
    EXPECT_EQ(LoadSettingsText(40, &text, &why), SETTINGS_LOADED);
    // Reaching the limit is no failure: the load reports success and hands over the first 40
    // bytes.
    EXPECT_EQ(text, longer.substr(0, 40));
    EXPECT_FALSE(fs::exists(File().string() + ".new"));
}

TEST_F(SettingsStore, AFailedSaveLeavesTheLastWholeFile) {
    std::string why;
    ASSERT_TRUE(SaveSettingsText("hud = off\n", &why)) << why;
    // The new file cannot be made where a folder stands in its place.
    fs::create_directory(File().string() + ".new");
    EXPECT_FALSE(SaveSettingsText("level = 3\n", &why));
    EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
    EXPECT_EQ(Contents(File()), "hud = off\n");
}

TEST_F(SettingsStore, AFolderThatCannotBeMadeIsNoFile) {
    // A plain file where the configuration folder should be: no folder can be made beneath it, and
    // loading finds no file rather than an unreadable one.
    std::ofstream(home_.Folder() / "plain");
    setenv("XDG_CONFIG_HOME", (home_.Folder() / "plain").c_str(), 1);
    std::string text;
    std::string why;
    EXPECT_FALSE(SaveSettingsText("hud = off\n", &why));
    EXPECT_NE(why.find("plain/rolvo"), std::string::npos) << why;
    EXPECT_EQ(LoadSettingsText(100, &text, &why), SETTINGS_NONE);
}

TEST_F(SettingsStore, WhatIsNoFileIsUnreadable) {
    const struct {
        const char* what;
        // Returns nothing, as ASSERT_EQ needs; a failed assertion leaves only this function, not
        // the test.
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a folder", [](const fs::path& file) { fs::create_directories(file); }},
        {"a link to itself", [](const fs::path& file) { fs::create_symlink(file, file); }},
        {"a named pipe", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away what the last case made, since neither a link nor a pipe can be created
        // under a name already taken.
        fs::remove_all(File().parent_path());
        fs::create_directories(File().parent_path());
        c.make(File());
        std::string text;
        std::string why;
        // Nobody writes to the named pipe, so a load that opened it in the ordinary blocking way
        // would hang here instead of returning.
        EXPECT_EQ(LoadSettingsText(100, &text, &why), SETTINGS_UNREADABLE);
        EXPECT_NE(why.find(File().string()), std::string::npos) << why;
    }
}

}  // namespace
