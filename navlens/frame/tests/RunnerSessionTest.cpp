// The real plug-in driven by velahost-run: key-ins in a script, their messages, and the
// preferences written when the session ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testing/PluginSession.h"
#include "testing/process/RunProgram.h"

namespace {

TEST(RunnerSessionTest, KeyinsReportThroughTheMessageCentreAndPreferencesAreWrittenAtTheEnd) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's script, output and preferences.
    auto dir = std::filesystem::temp_directory_path() / ("navlens-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, closed at the end of this statement, so the whole script is on
    // disk before the runner opens it.
    std::ofstream(dir / "s.txt") << "keyin navigate speed walk key 10\n"
                                    "keyin 0x01010000\n"
                                    "data 2 200 150\n"
                                    "keyin 0x020E0000 1\n"
                                    "print messages\n";
    // Errors are merged into the output, so the text printed by a failed check holds both.
    const test_support::Outcome run = test_support::RunProgram(
        dir.string(),
        {navlens::testing::kRunnerPath, "--scene", navlens::testing::kScenePath, "--script",
         (dir / "s.txt").string(), "--out", dir.string(), "--plugin", navlens::testing::kPluginPath},
        "", test_support::Streams::kErrorsIntoOutput);
    const std::string& out = run.out;
    ASSERT_EQ(run.code, 0) << out;
    EXPECT_NE(out.find("\"text\":\"Walk key speed 10.00 km/h\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"text\":\"Select the camera view, then edit the camera\""), std::string::npos)
        << out;
    // Read only after RunProgram has returned, since the preferences are written as the session
    // ends.
    std::ifstream prefs(dir / "velahost.prefs");
    std::stringstream text;
    text << prefs.rdbuf();
    EXPECT_NE(text.str().find("\"type\": \"cAMe\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\"size\": 552"), std::string::npos);
    // A failed ASSERT_EQ returns before this line, and the directory then stays on disk.
    std::filesystem::remove_all(dir);
}

}  // namespace
