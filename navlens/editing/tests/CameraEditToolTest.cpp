// The camera edit tool and its key-in: which view it edits, a 2-D model, replacing a running tool,
// and the plug-in in the runner.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "EditingSession.h"
#include "navigation/CameraNavigation.h"
#include "state/GuiItemsData.h"
#include "testing/PluginSession.h"
#include "tools/CameraToolOps.h"
#include "tools/CommandSupport.h"
#include "velahost/Tools.h"
#include "velahost/XenSystem.h"
#include "velahost/XenView.h"

namespace {

class CameraEditToolTest : public EditingSession {};

TEST_F(CameraEditToolTest, FirstDataButtonOnlySelectsTheCameraView) {
    CameraEdit("");
    EXPECT_TRUE(IsCameraToolActive());
    EXPECT_FALSE(activeCamera().IsValid());
    Camera before;
    ASSERT_EQ(before.ReadFromView(kCorridor), 0);
    velahost::DataButton(kCorridor, 300, 150, 0);
    EXPECT_EQ(activeCamera().viewNumber, kCorridor);
    EXPECT_EQ(g_guiItemsData().view, kCorridor);
    EXPECT_EQ(viewEditor().dragging, 0);
    EXPECT_EQ(CountMessages("prompt", "Select the camera view, then edit the camera"), 1);
    Camera after;
    ASSERT_EQ(after.ReadFromView(kCorridor), 0);
    EXPECT_EQ(after.heading, before.heading);
}

TEST_F(CameraEditToolTest, TheViewNamedInTheKeyinWinsOverTheOneSelectedBefore) {
    EditView(kOblique);
    CameraEdit("3");  // the user's view 3: view 2 here
    EXPECT_EQ(activeCamera().viewNumber, kCorridor);
    EXPECT_EQ(g_guiItemsData().view, kCorridor);
    // Without a named view the one selected before is taken again.
    CameraEdit("");
    EXPECT_EQ(activeCamera().viewNumber, kCorridor);
}

TEST_F(CameraEditToolTest, ReplacingTheRunningToolKeepsTheNewToolsCameraAndMonitor) {
    EditView(kCorridor);
    OrbTool* first = OrbTool::GetActivePrimitiveTool();
    CameraEdit("4");
    EXPECT_NE(OrbTool::GetActivePrimitiveTool(), first);
    EXPECT_TRUE(IsCameraToolActive());
    EXPECT_EQ(activeCamera().viewNumber, kOverview);
    velahost::DataButton(kPlan, 5, 5, 0);  // any event: the old tool is long gone
    EXPECT_EQ(activeCamera().viewNumber, kOverview);
    // The view monitor is still registered: a change of the camera view made elsewhere is read back.
    const DPoint3d eye{-7000.0, -9000.0, 12500.0};
    ASSERT_EQ(xenView_setCameraParameters(&eye, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          kOverview),
              XEN_SUCCESS);
    EXPECT_NEAR(activeCamera().eye.y, -9000.0, 1e-6);
}

TEST_F(CameraEditToolTest, ATwoDimensionalModelIsRefused) {
    velahost::CreateEmptyModel(1000.0, true, false);
    velahost::ClearMessages();
    CameraEdit("3");
    EXPECT_EQ(OrbTool::GetActivePrimitiveTool(), nullptr);
    EXPECT_EQ(CountMessages("error", "This command needs a 3-D model"), 1);
}

TEST_F(CameraEditToolTest, EndingTheToolForgetsTheCameraAndDropsTheMonitor) {
    EditView(kCorridor);
    xenState_startDefaultCommand();
    velahost::DataButton(kPlan, 5, 5, 0);
    EXPECT_FALSE(activeCamera().IsValid());
    EXPECT_FALSE(IsCameraToolActive());
    const DPoint3d eye{2500.0, 7200.0, 1700.0};
    ASSERT_EQ(xenView_setCameraParameters(&eye, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          kCorridor),
              XEN_SUCCESS);
    EXPECT_NE(activeCamera().eye.x, 2500.0);
}

TEST_F(CameraEditToolTest, PreparingTheCameraObjectsForAnotherToolGivesTheBasicHandles) {
    PrepareCameraObjects();
    EXPECT_EQ(handleEditor().handles, (std::vector<CameraHandle>{Eye, Focus, Middle}));
    EXPECT_EQ(navigationEditor().camera, &activeCamera());
    EXPECT_EQ(viewEditor().camera, &activeCamera());
    EXPECT_FALSE(activeCamera().showClipPlanes);
    ClearCameraSelectionIfInvalid();
    EXPECT_EQ(g_guiItemsData().view, XEN_NO_VIEW);
    SelectCameraView(kOverview);
    ClearCameraSelectionIfInvalid();
    EXPECT_EQ(g_guiItemsData().view, kOverview);
    // The monitor is registered: a change of the camera view made elsewhere is read back.
    const DPoint3d eye{-7000.0, -9000.0, 12500.0};
    ASSERT_EQ(xenView_setCameraParameters(&eye, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          kOverview),
              XEN_SUCCESS);
    EXPECT_NEAR(activeCamera().eye.y, -9000.0, 1e-6);
}

std::string RunSession(const std::string& script, int* status) {
    auto dir = std::filesystem::temp_directory_path() / ("navlens-edit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "s.txt") << script;
    std::string cmd = std::string(navlens::testing::kRunnerPath) + " --scene " +
                      navlens::testing::kScenePath + " --script " + (dir / "s.txt").string() + " --out " +
                      dir.string() + " --plugin " + navlens::testing::kPluginPath + " 2>&1";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
        *status = ::pclose(p);
    }
    std::filesystem::remove_all(dir);
    return out;
}

TEST(CameraEditRunnerTest, KeyinHoverAndEyeDragThroughThePlugin) {
    // The plan view shows the corridor camera's eye (1500, 7200, 1700) at pixel (58, 113).
    int status = -1;
    const std::string out = RunSession(
        "keyin camera edit 3\n"
        "print pixel 0 1500 7200 1700\n"
        "motion 0 58 113\n"
        "print state editing\n"
        "data 0 58 113\n"
        "motion 0 58 163\n"
        "data 0 58 163\n"
        "print state editing\n"
        "print camera 2\n",
        &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\"x\":58.3"), std::string::npos) << out;
    EXPECT_NE(out.find("\"cameraView\":2,\"publishedView\":2,\"cameraToolActive\":true,"
                       "\"handles\":[1,2,3,4,5,6,7,8,9,10]"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\"hovered\":1,\"dragHandle\":0,\"dragging\":0"), std::string::npos) << out;
    // 50 pixels down the plan view is 2980 design units towards -y (pixel 163 lies at y 4220); the camera
    // view got the new eye.
    EXPECT_NE(out.find("\"eye\":[1480.0,4220.0,1700.0]"), std::string::npos) << out;
}

}  // namespace
