// The navigate key-ins in the runner with the real plug-in: a 3-D input device drives the
// navigation, and the navigation report shows the settings and the path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "testing/PluginSession.h"

namespace {

// Runs the runner on the sample building with script; the lines it printed.
std::vector<std::string> RunScript(const std::string& script, int* status) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("navlens-runner-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "session.txt") << script;
    const std::string command = std::string(navlens::testing::kRunnerPath) + " --scene " +
                                navlens::testing::kScenePath + " --plugin " + navlens::testing::kPluginPath +
                                " --out " + dir.string() + " --script " + (dir / "session.txt").string() +
                                " 2>&1";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return lines;
    char buffer[8192];
    std::string text;
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    *status = pclose(pipe);
    std::filesystem::remove_all(dir);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(NavigateRunnerTest, InputDeviceAndNavigationReport) {
    int status = -1;
    const std::vector<std::string> lines = RunScript(R"(keyin navigate simple 3
print navigation
print camera 2
device 2 0 0 -40 0 0 0
print camera 2
device 2 0 0 0 0 20 0
print camera 2
keyin navigate path
data 0 50 113
print navigation
)",
                                                     &status);
    ASSERT_EQ(status, 0) << (lines.empty() ? "" : lines.back());
    ASSERT_EQ(lines.size(), 5u);
    const auto json = [&](size_t i) { return nlohmann::json::parse(lines[i]); };
    const nlohmann::json simple = json(0);
    EXPECT_EQ(simple["key"], "NAVIGATE");
    EXPECT_EQ(simple["mouse"], "SWIVEL");
    EXPECT_EQ(simple["altMouse"], "SLIDE");
    EXPECT_EQ(simple["accelerate"], true);
    EXPECT_EQ(simple["centerAnchor"], true);
    EXPECT_EQ(simple["followPath"], false);
    // Pushing the cap forward (negative z) moves the eye forward along +x; turning about y turns.
    const nlohmann::json start = json(1), pushed = json(2), turned = json(3);
    EXPECT_GT(pushed["eye"][0].get<double>(), start["eye"][0].get<double>() + 100.0);
    EXPECT_NEAR(pushed["eye"][1].get<double>(), start["eye"][1].get<double>(), 1e-6);
    EXPECT_NE(turned["target"][1].get<double>(), pushed["target"][1].get<double>());
    EXPECT_EQ(turned["eye"], pushed["eye"]);
    const nlohmann::json path = json(4);
    EXPECT_EQ(path["followPath"], true);
    EXPECT_EQ(path["pathSamples"], 1000);
    EXPECT_GT(path["pathLength"].get<double>(), 16000.0);
    EXPECT_EQ(path["pathPosition"], 0.0);
}

}  // namespace
