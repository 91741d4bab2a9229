// velahost-run end to end: the sample scene, a script, its printed output and a snapshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "ptzlink/testing/process/RunProgram.h"

namespace {

// velahost-run on the sample scene with the test plug-in and `script`, output and errors together.
test_support::Outcome RunScript(const std::filesystem::path& dir, const std::filesystem::path& script) {
    // Errors are merged into the output so that one string shows both the printed results and the
    // complaint about a bad line. The output directory is also the one that snapshots named in the
    // script are written to.
    return test_support::RunProgram(dir.string(),
                                    {RUNNER_PATH, "--scene", SCENE_PATH, "--script", script.string(), "--out",
                                     dir.string(), "--plugin", TEST_PLUGIN_PATH},
                                    "", test_support::Streams::kErrorsIntoOutput);
}

// Runs one script that succeeds and one that fails, and judges both by exit code, output text and
// files left in the directory.
TEST(RunnerTest, ScriptPrintsCameraAndMessagesAndWritesSnapshots) {
    auto dir = std::filesystem::temp_directory_path() / ("velahost-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "s.txt") << "# a short session\n"
                                    "print camera 2\n"
                                    "abort 2 2\n"
                                    "advance 40\n"
                                    "motion 2 200 150\n"
                                    "snapshot 2 corridor.png\n"
                                    "print camera 9\n";
    test_support::Outcome run = RunScript(dir, dir / "s.txt");
    std::string out = run.out;
    ASSERT_EQ(run.code, 0) << out;
    // Only the two print commands are expected to have written a line by then: the first line is
    // the camera of view 2, and the second, for view 9, is an empty object because no such view
    // exists.
    std::istringstream lines(out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    auto camera = nlohmann::json::parse(first);
    EXPECT_EQ(camera["view"], 2);
    EXPECT_EQ(camera["cameraOn"], true);
    // The lens angle is printed in degrees.
    EXPECT_NEAR(camera["lensAngle"].get<double>(), 70.0, 1e-9);
    EXPECT_NEAR(camera["eye"][2].get<double>(), 1700.0, 1e-9);
    for (const char* key : {"target", "up", "front", "back"}) EXPECT_TRUE(camera.contains(key)) << key;
    EXPECT_EQ(second, "{}");
    // A lower bound on the size is enough to show that an image was written, without fixing its
    // exact bytes.
    EXPECT_GT(std::filesystem::file_size(dir / "corridor.png"), 1000u);

    // A malformed line fails the run and names its line.
    std::ofstream(dir / "bad.txt") << "print camera 0\nfly away\n";
    run = RunScript(dir, dir / "bad.txt");
    out = run.out;
    EXPECT_NE(run.code, 0);
    EXPECT_NE(out.find("line 2"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

}  // namespace
