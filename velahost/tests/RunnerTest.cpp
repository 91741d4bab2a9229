// velahost-run end to end: the sample scene, a script, its printed output and a snapshot; files it
// must refuse to read and names it must refuse to write; the plug-in's preferences kept from one
// load of it to the next.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "testing/process/RunProgram.h"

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

TEST(RunnerTest, ScriptPrintsCameraAndMessagesAndWritesSnapshots) {
    auto dir = std::filesystem::temp_directory_path() / ("velahost-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "s.txt") << "# a short session\n"
                                    "print camera 2\n"
                                    "abort 2 2\n"
                                    "advance 40\n"
                                    "motion 2 200 150\n"
                                    "snapshot 2 corridor.png\n"
                                    "print camera 5\n";
    test_support::Outcome run = RunScript(dir, dir / "s.txt");
    std::string out = run.out;
    ASSERT_EQ(run.code, 0) << out;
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
    run = RunScript(dir, dir / "bad.txt");
    out = run.out;
    EXPECT_NE(run.code, 0);
    EXPECT_NE(out.find("line 2"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

// A folder of its own for one run: the runner's output folder `out` in it holds a symbolic link to
// a folder beside it, a symbolic link to a file there and a FIFO; `elsewhere` must stay as it is.
class RunnerFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base = std::filesystem::temp_directory_path() /
               ("velahost-files-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "out");
        std::filesystem::create_directories(base / "elsewhere");
        std::filesystem::create_directories(base / "folder");
        std::ofstream(base / "elsewhere" / "victim.png") << "keep";
        std::filesystem::create_directory_symlink("../elsewhere", base / "out" / "link");
        std::filesystem::create_symlink("../elsewhere/victim.png", base / "out" / "victim.png");
        ASSERT_EQ(::mkfifo((base / "out" / "fifo.png").c_str(), 0644), 0);
        ASSERT_EQ(::mkfifo((base / "scene.fifo").c_str(), 0644), 0);
        std::ofstream(base / "scene.json") << "{}";
    }
    void TearDown() override { std::filesystem::remove_all(base); }

    // The runner under `timeout` (a run that hangs ends with 124) on scene, script text and plug-in;
    // each run starts without preferences unless keepPreferences.
    test_support::Outcome Run(const std::string& scene, const std::string& script,
                              const std::string& plugin = TEST_PLUGIN_PATH, bool keepPreferences = false) {
        std::ofstream(base / "script.txt") << script;
        if (!keepPreferences) std::filesystem::remove(base / "out" / "velahost.prefs");
        return test_support::RunProgram(
            base.string(),
            {"timeout", "20", RUNNER_PATH, "--scene", scene, "--script", (base / "script.txt").string(),
             "--out", (base / "out").string(), "--plugin", plugin},
            "", test_support::Streams::kErrorsIntoOutput);
    }
    // Nothing was written outside the output folder.
    void ExpectNothingOutside(const std::string& what) {
        std::vector<std::string> outside;
        for (const auto& e : std::filesystem::recursive_directory_iterator(base))
            if (e.path().lexically_relative(base).string().rfind("out/", 0) != 0 &&
                e.path().filename().string().rfind("run.", 0) != 0)
                outside.push_back(e.path().lexically_relative(base).string());
        std::sort(outside.begin(), outside.end());
        EXPECT_EQ(outside, (std::vector<std::string>{"elsewhere", "elsewhere/victim.png", "folder", "out",
                                                     "scene.fifo", "scene.json", "script.txt"}))
            << what;
        EXPECT_EQ(test_support::ReadFile((base / "elsewhere" / "victim.png").string()), "keep") << what;
    }
    std::filesystem::path base;
};

// Only regular files of a sane size are read as scenes and meshes: a folder, a FIFO or a device is
// refused at once with its name, and the run ends with status 2.
TEST_F(RunnerFilesTest, ScenesAndMeshesMustBeRegularFiles) {
    struct Case {
        const char* what;
        std::string scene;      // the --scene argument
        std::string sceneText;  // written to scene.json when not empty
        const char* error;
    };
    const std::string json = (base / "scene.json").string();
    const Case cases[] = {
        {"a folder as the scene", (base / "folder").string(), "", "is a folder, not a file"},
        {"a FIFO as the scene", (base / "scene.fifo").string(), "", "is not a regular file"},
        {"/dev/zero as a mesh", json, R"({"elements": [{"type": "obj", "file": "/dev/zero"}]})",
         "/dev/zero: is not a regular file"},
        {"a folder as a mesh", json, R"({"elements": [{"type": "obj", "file": "folder"}]})",
         "is a folder, not a file"},
        {"a mesh without a file", json, R"({"elements": [{"type": "obj"}]})", "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        std::ofstream(json) << (c.sceneText.empty() ? "{}" : c.sceneText);
        test_support::Outcome run = Run(c.scene, "print camera 0\n");
        EXPECT_EQ(run.code, 2) << c.what << ": " << run.out;
        EXPECT_NE(run.out.find(c.error), std::string::npos) << c.what << ": " << run.out;
        EXPECT_EQ(run.out.find("{"), std::string::npos) << c.what << ": the script ran";
    }
    ExpectNothingOutside("scene files");
}

// Snapshots are written inside the output folder or not at all; a bad name or view number fails
// its line (status 1) with a reason, and a FIFO at the name does not make the run wait.
TEST_F(RunnerFilesTest, SnapshotsStayInsideTheOutputFolderAndViewsAreChecked) {
    struct Case {
        const char* what;
        std::string script;
        const char* error;
    };
    const Case cases[] = {
        {"a parent folder", "snapshot 0 ../x.png", "is not a name inside the output folder"},
        {"an absolute path", "snapshot 0 " + (base / "x.png").string(),
         "is not a name inside the output folder"},
        {"a linked folder", "snapshot 0 link/x.png", "link is not a folder (or is a symbolic link)"},
        {"a linked file", "snapshot 0 victim.png", "it is a symbolic link"},
        {"a FIFO", "snapshot 0 fifo.png", "it is not a regular file"},
        {"a missing folder", "snapshot 0 none/x.png", "none: No such file or directory"},
        {"a view past 7", "snapshot 8 x.png", "no view 8 (views are 0 to 7)"},
        {"a view number beyond int", "print camera 4294967296", "no view 4294967296"},
        {"closing a view by a number beyond int", "view 4294967297 off\nprint camera 1",
         "no view 4294967297"},
        {"a negative view", "data -1 10 10", "no view -1"},
        {"a coordinate beyond int", "motion 0 4294967396 10", "malformed command: motion"},
        {"a negative time", "advance -1", "the clock cannot go back"},
    };
    for (const Case& c : cases) {
        test_support::Outcome run = Run(SCENE_PATH, c.script + "\n");
        EXPECT_EQ(run.code, 1) << c.what << ": " << run.out;
        EXPECT_NE(run.out.find(c.error), std::string::npos) << c.what << ": " << run.out;
        EXPECT_EQ(run.out.find("\"view\":0"), std::string::npos) << c.what << ": " << run.out;
    }
    // View 1 stayed open, and a plain name and a name in a folder of the output folder are written.
    std::filesystem::create_directories(base / "out" / "pictures");
    test_support::Outcome run =
        Run(SCENE_PATH, "print camera 1\nsnapshot 1 plan.png\nsnapshot 1 pictures/plan.png\n");
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("\"view\":1"), std::string::npos) << run.out;
    EXPECT_GT(std::filesystem::file_size(base / "out" / "plan.png"), 1000u);
    EXPECT_GT(std::filesystem::file_size(base / "out" / "pictures" / "plan.png"), 1000u);
    ExpectNothingOutside("snapshots");
}

#ifdef NAVLENS_PLUGIN_PATH

// The dialog's picture obeys the same rules as the views'; an eye typed far out (1e308) draws.
TEST_F(RunnerFilesTest, DialogSnapshotsStayInsideAndFarCamerasDraw) {
    const std::string open = "keyin camera edit 3\ndialog open\n";  // the camera section is open
    struct Case {
        std::string script;
        const char* error;  // null: the run succeeds
    };
    const Case cases[] = {
        {open + "snapshot dialog ../x.png", "is not a name inside the output folder"},
        {open + "snapshot dialog link/x.png", "link is not a folder"},
        {open + "snapshot dialog victim.png", "it is a symbolic link"},
        {open + "snapshot dialog fifo.png", "it is not a regular file"},
        {open + "dialog dTxt 101 set 1e308\nsnapshot 2 far.png\nsnapshot dialog "
                "dialog.png",
         nullptr},
        {open + "dialog iCmd 28 press\ndialog dTxt 21 set 1e308\nsnapshot 2 lens.png", nullptr},
    };
    for (const Case& c : cases) {
        test_support::Outcome run = Run(SCENE_PATH, c.script + "\n", NAVLENS_PLUGIN_PATH);
        if (c.error) {
            EXPECT_EQ(run.code, 1) << c.script << ": " << run.out;
            EXPECT_NE(run.out.find(c.error), std::string::npos) << c.script << ": " << run.out;
        } else {
            EXPECT_EQ(run.code, 0) << c.script << ": " << run.out;
        }
    }
    EXPECT_GT(std::filesystem::file_size(base / "out" / "far.png"), 1000u);
    EXPECT_GT(std::filesystem::file_size(base / "out" / "dialog.png"), 1000u);
    ExpectNothingOutside("dialog snapshots");
}

// Settings changed in each load of the plug-in are there in the next: the key mode set to Fly,
// then Turn, Navigate and Walk reads back each time as set.
TEST_F(RunnerFilesTest, PreferencesChangedInEachLoadAreKept) {
    const std::vector<std::pair<int, std::string>> modes = {
        {1, "Fly"}, {3, "Turn"}, {9, "Navigate"}, {0, "Walk"}};
    std::string script;
    for (const auto& [position, name] : modes)
        script += "dialog open\ndialog cmBx 1 set " + std::to_string(position) +
                  "\nunload\nload\ndialog open\nprint dialog\n";
    test_support::Outcome run = Run(SCENE_PATH, script, NAVLENS_PLUGIN_PATH);
    ASSERT_EQ(run.code, 0) << run.out;
    std::vector<int> readBack;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("type", "") == "cmBx" && j.value("id", 0) == 1)
            readBack.push_back(j["selected"]);
    }
    EXPECT_EQ(readBack, (std::vector<int>{1, 3, 9, 0}));
    // The run's last unload saved Walk too, into a whole new file.
    test_support::Outcome again = Run(SCENE_PATH, "dialog open\nprint dialog\n", NAVLENS_PLUGIN_PATH, true);
    EXPECT_NE(again.out.find(R"("id":1,"label":"Key")"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find(R"("selected":0,"text":"","type":"cmBx","value":0.0)"), std::string::npos)
        << again.out;
}

#endif

}  // namespace
