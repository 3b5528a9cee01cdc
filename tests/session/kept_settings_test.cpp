// The kept settings at start: what the command line leaves unsaid they
// give, what cannot be read is said on the console and the defaults stand.
#include "session/kept_settings.h"
#include "session/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/settings/scratch_config_home.h"

namespace {

namespace fs = std::filesystem;

// The server variable and g_options belong to the whole process, so they are put back around each
// test; otherwise a server or a level set in one test would decide the next one's result.
class KeptSettings : public testing::Test {
protected:
    void SetUp() override { unsetenv("ROLVO_SERVER"); }
    void TearDown() override {
        unsetenv("ROLVO_SERVER");
        g_options = Options{};
    }
    fs::path File() const { return home_.File(); }
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before the settings are read.
    void Write(const std::string& text) const { std::ofstream(File()) << text; }

    // As a member it is built before SetUp and destroyed after TearDown, so File() is valid
    // throughout a test.
    ScratchConfigHome home_;
};

TEST_F(KeptSettings, GiveWhatTheCommandLineLeavesUnsaid) {
    const struct {
        const char* file;  // null: none
        const char* environment;
        const char* commandLine;
        bool hud;
        int level;
        const char* server;
        const char* said;  // on standard error; null: twelve lines of junk
    } cases[] = {
        {nullptr, nullptr, "--host", true, 2, "127.0.0.1:8080", ""},
        {"hud = off\n", nullptr, "", false, 2, "127.0.0.1:8080", ""},
        {"hud = on\nlevel = 3\n", nullptr, "--no-hud --level 1", false, 1, "127.0.0.1:8080", ""},
        {"level = 3\n", nullptr, "--cpu 2", true, 3, "127.0.0.1:8080", ""},
        // The menu's online play goes where the command line's would.
        {"server = games.example.org:9000\n", nullptr, "--menu", true, 2, "games.example.org:9000", ""},
        {"server = games.example.org:9000\n", "10.0.0.2:8080", "--menu", true, 2, "10.0.0.2:8080", ""},
        {"server = games.example.org:9000\n", "10.0.0.2:8080", "--menu --server h:1", true, 2, "h:1", ""},
        {"server = games.example.org:9000\n", nullptr, "--host", true, 2, "games.example.org:9000", ""},
        {"server = games.example.org:9000\n", "10.0.0.2:8080", "--join K7M2QX", true, 2, "10.0.0.2:8080", ""},
        {"server = games.example.org:9000\n", "", "--host --server h:1", true, 2, "h:1", ""},
        {"hud = off\nlevel = 9\nserver = nowhere\n", nullptr, "--quick", false, 2, "127.0.0.1:8080",
         "rolvo: settings line 2 refused: level takes a whole number from 1 to 3\n"
         "rolvo: settings line 3 refused: server takes HOST:PORT\n"},
        {"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\n", nullptr, "", true, 2, "127.0.0.1:8080", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        // A row without a file must not find the one from the row before. Removing a file that is
        // not there is no error.
        fs::remove(File());
        if (c.file) Write(c.file);
        SetOrUnset("ROLVO_SERVER", c.environment);
        // Without this, hud = false and level = 1 from the --no-hud --level 1 row would carry over
        // into the next one.
        g_options = Options{};
        int status = -1;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(ReadCommandLine(c.commandLine, &status));
        const std::string said = testing::internal::GetCapturedStderr();
        // The whole text is compared, so a row with "" demands that nothing at all was said.
        if (c.said) {
            EXPECT_EQ(said, c.said);
        } else {
            // Twelve bad lines: ten said, and how many more.
            EXPECT_NE(said.find("settings line 10 refused"), std::string::npos) << said;
            EXPECT_EQ(said.find("settings line 11 refused"), std::string::npos) << said;
            EXPECT_NE(said.find("rolvo: 2 more settings lines refused\n"), std::string::npos) << said;
        }
        EXPECT_EQ(g_options.hud, c.hud);
        EXPECT_EQ(g_options.level, c.level);
        // Asked through the function rather than read from g_options, because the answer may come
        // from the command line, the environment or the file.
        EXPECT_EQ(OnlineServer(), c.server);
    }
}

// Whether online play comes later from the menu or not, a bad one is refused at start.
TEST_F(KeptSettings, AFileThatCannotBeReadLeavesTheDefaults) {
    // A folder stands where the file should be, so reading fails for every user; taking away
    // permissions would not stop root.
    fs::create_directories(File());
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadKeptSettings(), Settings{});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("rolvo: cannot read " + File().string()), std::string::npos) << said;
}

TEST_F(KeptSettings, AreKeptForTheNextRunElseSaidOnce) {
    Settings settings;
    settings.volume = 40;
    // The capture covers the successful save and load too, so the exact comparison at the end also
    // proves that those said nothing.
    testing::internal::CaptureStderr();
    KeepSettings(settings);
    EXPECT_EQ(LoadKeptSettings(), settings);

    // Opening the stream is enough to create an empty plain file.
    std::ofstream(home_.Folder() / "plain");
    // The settings folder would now have to be made inside a plain file, which the system refuses
    // with "Not a directory".
    setenv("XDG_CONFIG_HOME", (home_.Folder() / "plain").c_str(), 1);
    KeepSettings(settings);
    // The second failure must add nothing: the expected text holds the message a single time.
    KeepSettings(settings);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "rolvo: cannot make " + (home_.Folder() / "plain" / "rolvo").string() +
                        ": Not a directory; the settings hold until the program ends\n");
}

}  // namespace
