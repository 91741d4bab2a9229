// Setting a camera up with clicks: choosing the view, placing the eye, the focus following the
// cursor, the heights above the floor, reset stepping back, and the refusal in a 2-D model.
#include <cmath>

#include "ViewToolSession.h"
#include "tools/CameraSetupTool.h"
#include "velahost/ViewManager.h"

namespace {

class CameraSetupToolTest : public ViewToolSession {};

TEST_F(CameraSetupToolTest, ThreeClicksPlaceEyeAndFocusThenApplyAndEnd) {
    Keyin("camera setup");
    auto* tool = dynamic_cast<CameraSetupTool*>(ViewTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(activeCamera().IsValid());

    Data(kInside, 200, 150);  // chooses the camera view
    EXPECT_TRUE(SawMessage("prompt", "Enter the eye point"));
    EXPECT_EQ(activeCamera().viewNumber, kInside);
    EXPECT_EQ(tool->eyePlaced, 0);
    EXPECT_NEAR(xnDialogStateP->lensAngle, 70.0, 1e-6);  // degrees, from the view's own lens

    xnDialogStateP->lensAngle = 40.0;
    Data(kPlan, PlanX(3000), PlanY(7200));  // the eye
    EXPECT_EQ(tool->eyePlaced, 1);
    EXPECT_TRUE(SawMessage("prompt", "Enter the target point"));
    EXPECT_EQ(activeCamera().projectionKind, Centered);
    EXPECT_NEAR(activeCamera().lensAngle, 40.0, 1e-9);
    EXPECT_NEAR(activeCamera().eye.x, 3000.0, 31.0);
    EXPECT_NEAR(activeCamera().eye.y, 7200.0, 31.0);

    Motion(kPlan, PlanX(8000), PlanY(6000));  // the focus follows the cursor
    EXPECT_NEAR(activeCamera().focus.x, 8000.0, 31.0);
    EXPECT_NEAR(activeCamera().focus.y, 6000.0, 31.0);
    nlohmann::json before = ViewCamera(kInside);
    EXPECT_NEAR(before["eye"][0].get<double>(), 1500.0, 1e-6) << "the view changes only on the last click";

    Data(kPlan, PlanX(8000), PlanY(6000));
    nlohmann::json after = ViewCamera(kInside);
    EXPECT_NEAR(after["eye"][0].get<double>(), activeCamera().eye.x, 1e-6);
    EXPECT_NEAR(after["eye"][1].get<double>(), activeCamera().eye.y, 1e-6);
    EXPECT_TRUE(after["cameraOn"].get<bool>());
    EXPECT_NEAR(after["lensAngle"].get<double>(), 40.0, 1e-6);
    double heading = std::atan2(after["target"][1].get<double>() - after["eye"][1].get<double>(),
                                after["target"][0].get<double>() - after["eye"][0].get<double>());
    EXPECT_NEAR(heading * 180.0 / M_PI, std::atan2(6000.0 - 7200.0, 8000.0 - 3000.0) * 180.0 / M_PI, 1.0);
    EXPECT_EQ(ViewTool(), nullptr) << "the third click ends the tool";
    EXPECT_FALSE(activeCamera().IsValid());
    EXPECT_FALSE(MonitorRegistered());
}

TEST_F(CameraSetupToolTest, ResetWithTheEyePlacedStepsBackAndOtherwiseEnds) {
    Keyin("camera setup");
    Data(kInside, 200, 150);
    Data(kPlan, PlanX(3000), PlanY(7200));
    auto* tool = dynamic_cast<CameraSetupTool*>(ViewTool());
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->eyePlaced, 1);

    Reset(kPlan, 10, 10);
    ASSERT_EQ(ViewTool(), tool);
    EXPECT_EQ(tool->eyePlaced, 0);
    Motion(kPlan, PlanX(9000), PlanY(9000));
    EXPECT_GT(std::fabs(activeCamera().focus.x - 9000.0), 100.0) << "no eye placed: the focus stays";

    Data(kPlan, PlanX(4000), PlanY(7000));  // the eye again
    EXPECT_EQ(tool->eyePlaced, 1);
    EXPECT_NEAR(activeCamera().eye.x, 4000.0, 31.0);
    Reset(kPlan, 10, 10);
    Reset(kPlan, 10, 10);
    EXPECT_EQ(ViewTool(), nullptr);
    EXPECT_NEAR(ViewCamera(kInside)["eye"][0].get<double>(), 1500.0, 1e-6) << "nothing applied";
}

// Eye and focus heights above what lies below the picked points: the floor (top at 0) of the south
// room, and nothing outside the building, where the point is raised by the height alone.
TEST_F(CameraSetupToolTest, EyeAndFocusHeightsAreMeasuredAboveTheFloor) {
    g_guiItemsData().flags |= GuiFlags::kEyeAboveGround | GuiFlags::kTargetAboveGround;
    g_guiItemsData().setupEyeHeight = 1500.0;
    g_guiItemsData().setupFocusHeight = 900.0;
    Keyin("camera setup");
    Data(kInside, 200, 150);
    auto* tool = dynamic_cast<CameraSetupTool*>(ViewTool());
    ASSERT_NE(tool, nullptr);
    Viewport* plan = IViewManager::GetManager().GetViewport(kPlan);
    auto click = [&](bool data, const DPoint3d& point) {
        OrbButtonEvent event;
        event.Init(&point, &point, nullptr, plan, 0, 0, 0);
        if (data)
            tool->OnDataButton(event);
        else
            tool->OnModelMotion(event);
    };
    struct Case {
        DPoint3d eye, focus;
        double eyeZ, focusZ;
    } cases[] = {
        {{5000, 4000, 1000}, {9000, 4000, 400}, 1500.0, 900.0},       // over the floor
        {{-5000, -3000, 1000}, {-9000, -3000, 400}, 2500.0, 1300.0},  // nothing below
    };
    for (const Case& c : cases) {
        click(true, c.eye);
        ASSERT_EQ(tool->eyePlaced, 1);
        EXPECT_NEAR(activeCamera().eye.z, c.eyeZ, 1.0);
        click(false, c.focus);
        EXPECT_NEAR(activeCamera().focus.z, c.focusZ, 1.0);
        Reset(kPlan, 10, 10);
        ASSERT_EQ(tool->eyePlaced, 0);
    }
}

TEST_F(CameraSetupToolTest, TwoDimensionalModelIsRefused) {
    velahost::CreateEmptyModel(1000.0, true, false);
    velahost::ClearMessages();
    Keyin("camera setup");
    EXPECT_EQ(ViewTool(), nullptr);
    EXPECT_TRUE(SawMessage("error", "This command needs a 3-D model"));
}

// Ending the setup tool over the camera editing tool gives the editing tool back its camera and
// its monitor.
TEST_F(CameraSetupToolTest, EndingOverTheEditToolKeepsTheEditToolsCameraAndMonitor) {
    Keyin("camera edit");
    Data(kInside, 200, 150);
    ASSERT_EQ(activeCamera().viewNumber, kInside);
    OrbTool* edit = PrimitiveTool();
    ASSERT_NE(edit, nullptr);

    Keyin("camera setup");
    Data(kInside, 200, 150);
    Data(kPlan, PlanX(3000), PlanY(7200));
    Data(kPlan, PlanX(8000), PlanY(7200));
    EXPECT_EQ(ViewTool(), nullptr);
    EXPECT_EQ(PrimitiveTool(), edit);
    EXPECT_EQ(activeCamera().viewNumber, kInside);
    EXPECT_TRUE(MonitorRegistered());
    EXPECT_NEAR(activeCamera().eye.x, ViewCamera(kInside)["eye"][0].get<double>(), 1e-6);
}

}  // namespace
