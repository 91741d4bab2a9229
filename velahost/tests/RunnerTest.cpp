// velahost-run end to end: the sample scene, a script, its printed output and a snapshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

std::string RunCommandLine(const std::string& command, int* status) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    *status = ::pclose(p);
    return out;
}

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
    std::string cmd = std::string(RUNNER_PATH) + " --scene " + SCENE_PATH + " --script " +
                      (dir / "s.txt").string() + " --out " + dir.string() + " --plugin " + TEST_PLUGIN_PATH +
                      " 2>&1";
    int status = -1;
    std::string out = RunCommandLine(cmd, &status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream lines(out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    auto camera = nlohmann::json::parse(first);
    EXPECT_EQ(camera["view"], 2);
    EXPECT_EQ(camera["cameraOn"], true);
    EXPECT_NEAR(camera["lensAngle"].get<double>(), 70.0, 1e-9);
    EXPECT_NEAR(camera["eye"][2].get<double>(), 1700.0, 1e-9);
    for (const char* key : {"target", "up", "front", "back"}) EXPECT_TRUE(camera.contains(key)) << key;
    EXPECT_EQ(second, "{}");
    EXPECT_GT(std::filesystem::file_size(dir / "corridor.png"), 1000u);

    // A malformed line fails the run and names its line.
    std::ofstream(dir / "bad.txt") << "print camera 0\nfly away\n";
    cmd = std::string(RUNNER_PATH) + " --scene " + SCENE_PATH + " --script " + (dir / "bad.txt").string() +
          " --out " + dir.string() + " --plugin " + TEST_PLUGIN_PATH + " 2>&1";
    out = RunCommandLine(cmd, &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("line 2"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

}  // namespace
