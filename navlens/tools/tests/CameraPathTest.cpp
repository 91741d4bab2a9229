// The camera path: picking open elements with the key-in, the path's samples and position, the
// camera moved along it and aimed along it, and the walk that follows it.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "NavigateSession.h"
#include "state/GuiItemsData.h"
#include "velahost/XenModel.h"
#include "velahost/XenView.h"

namespace {

constexpr uint32_t kNavigatePath = 0x02020700;
constexpr uint32_t kCameraNavigate = 0x01020000;
constexpr int kMsgOnlyOpen = 14;
const DPoint3d kTourStart{1000.0, 7200.0, 1700.0};  // the tour path's end poles
const DPoint3d kTourEnd{17000.0, 2500.0, 1700.0};

double Distance(const DPoint3d& a, const DPoint3d& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class CameraPathTest : public NavigateSession {
  protected:
    void SetUp() override {
        NavigateSession::SetUp();
        Run(kCameraNavigate, "3");  // the navigation engine on the corridor camera
        ASSERT_EQ(activeCamera().viewNumber, kView);
    }
    // A data point at the pixel of the plan view where point appears.
    void PickAt(const DPoint3d& point) {
        double x = 0, y = 0;
        ASSERT_TRUE(velahost::PointToViewPixel(kPlan, point, &x, &y, nullptr));
        velahost::DataButton(kPlan, int(std::lround(x)), int(std::lround(y)), 0);
    }
    // Picks the element at point with the key-in; true when a path was set.
    bool PickPath(const DPoint3d& point) {
        navigationEditor().FreePath();
        Run(kNavigatePath);
        PickAt(point);
        return navigationEditor().followPath;
    }
    // The point of the path at the current position (the camera's eye after a zero-offset move).
    DPoint3d EyeAt(double position) {
        navigationEditor().pathPosition = 0.0;
        navigationEditor().MovePathPosition(position == 0.0 ? -1.0 : position);
        return activeCamera().eye;
    }
};

TEST_F(CameraPathTest, OpenElementsAreAcceptedOthersRefused) {
    struct Case {
        const char* what;
        DPoint3d at;
        bool accepted;
    };
    const Case cases[] = {
        {"tour path", kTourStart, true},
        {"survey line", {10000.0, 500.0, 10.0}, true},
        {"round table", {6600.0, 3000.0, 750.0}, false},
        {"rug", {14500.0, 3700.0, 10.0}, false},
        {"a box: the floor", {8000.0, 4000.0, 0.0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        velahost::ClearMessages();
        EXPECT_EQ(PickPath(c.at), c.accepted);
        EXPECT_EQ(Shown(Message(kMsgOnlyOpen)), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(navigationEditor().pathSampleCount, 1000);
            EXPECT_NEAR(navigationEditor().pathSpacing * 999.0, navigationEditor().pathLength, 1e-9);
        }
    }
}

TEST_F(CameraPathTest, AMissKeepsPickingARefusalEndsNothingEither) {
    Run(kNavigatePath);
    velahost::ClearMessages();
    velahost::DataButton(kPlan, 2, 2, 0);  // outside the building: nothing there
    EXPECT_TRUE(Shown("No element found"));
    EXPECT_FALSE(navigationEditor().followPath);
    PickAt({6600.0, 3000.0, 750.0});  // the round table: refused, still picking
    EXPECT_FALSE(navigationEditor().followPath);
    PickAt(kTourStart);
    EXPECT_TRUE(navigationEditor().followPath);
    // The pick has ended: the next click goes to the navigation tool again.
    velahost::DataButton(kView, 200, 150, 0);
    EXPECT_EQ(navigationEditor().navigating, 1);
}

TEST_F(CameraPathTest, SettingAPathSwitchesTheEyeHeightOff) {
    navInfo().height = true;
    g_guiItemsData().flags |= GuiFlags::kHeight;
    ASSERT_TRUE(PickPath(kTourStart));
    EXPECT_FALSE(navInfo().height);
    EXPECT_FALSE(g_guiItemsData().flags & GuiFlags::kHeight);
}

TEST_F(CameraPathTest, ThePathBeginsAtTheEndNearerThePick) {
    ASSERT_TRUE(PickPath({1500.0, 7190.0, 1700.0}));  // near the start
    EXPECT_LT(Distance(EyeAt(0.0), kTourStart), 1e-6);
    ASSERT_TRUE(PickPath({16900.0, 2570.0, 1700.0}));  // past the middle: reversed
    EXPECT_LT(Distance(EyeAt(0.0), kTourEnd), 1e-6);
    EXPECT_LT(Distance(EyeAt(navigationEditor().pathLength), kTourStart), 1e-6);
}

TEST_F(CameraPathTest, PositionIsClampedAndTheCameraTranslatesWithoutTurning) {
    ASSERT_TRUE(PickPath(kTourStart));
    const double length = navigationEditor().pathLength;
    EXPECT_GT(length, 16000.0);
    const Camera before = CopyOf(activeCamera());
    navigationEditor().MovePathPosition(-500.0);
    EXPECT_EQ(navigationEditor().pathPosition, 0.0);
    EXPECT_LT(Distance(activeCamera().eye, kTourStart), 1e-6);
    navigationEditor().MovePathPosition(3000.0);
    EXPECT_NEAR(navigationEditor().pathPosition, 3000.0, 1e-9);
    const DPoint3d mid = activeCamera().eye;
    navigationEditor().MovePathPosition(10.0 * length);
    EXPECT_EQ(navigationEditor().pathPosition, length);
    EXPECT_LT(Distance(activeCamera().eye, kTourEnd), 1e-6);
    // Along the way the camera only translated: direction, up and window as before.
    const DVec3d f0 = before.GetForwardDirection(), f1 = activeCamera().GetForwardDirection();
    EXPECT_NEAR(f0.x, f1.x, 1e-12);
    EXPECT_NEAR(f0.y, f1.y, 1e-12);
    EXPECT_NEAR(f0.z, f1.z, 1e-12);
    EXPECT_EQ(before.up.z, activeCamera().up.z);
    EXPECT_EQ(before.heading, activeCamera().heading);
    EXPECT_NEAR(Distance(before.eye, before.focus), Distance(activeCamera().eye, activeCamera().focus), 1e-9);
    // The samples are evenly spaced: 3000 along the path lies 3000 from the start by arc length,
    // so no nearer than the chord.
    EXPECT_LE(Distance(mid, kTourStart), 3000.0 + 1e-6);
    EXPECT_GT(Distance(mid, kTourStart), 2900.0);
    navigationEditor().MovePathPosition(0.0);  // nothing
    EXPECT_EQ(navigationEditor().pathPosition, length);
}

TEST_F(CameraPathTest, OffsetsMoveTheCameraSidewaysAndUp) {
    ASSERT_TRUE(PickPath(kTourStart));
    g_guiItemsData().flags |= GuiFlags::kOffsetPath;
    g_guiItemsData().pathOffsets[0] = 0.0;
    g_guiItemsData().pathOffsets[1] = 0.0;
    EXPECT_LT(Distance(EyeAt(0.0), kTourStart), 1e-9);  // offsets of 0: on the curve
    g_guiItemsData().pathOffsets[0] = 300.0;
    g_guiItemsData().pathOffsets[1] = 200.0;
    const DPoint3d e = EyeAt(0.0);
    // The path starts heading east (+x): right of it is -y, up is the camera's up (+z).
    EXPECT_NEAR(e.z - kTourStart.z, 200.0, 1.0);
    EXPECT_LT(e.y, kTourStart.y - 250.0);
    EXPECT_NEAR(Distance(e, kTourStart), std::hypot(300.0, 200.0), 1e-6);
}

TEST_F(CameraPathTest, AimedAlongTheFirstTangentAtTheStart) {
    ASSERT_TRUE(PickPath(kTourStart));
    EyeAt(0.0);
    const double reach = Distance(activeCamera().eye, activeCamera().focus);
    navigationEditor().AimAlongPath();
    DPoint3d p{};
    DVec3d t{};
    xenBspline_evaluateCurvePoint(&p, &t, &navigationEditor().pathCurve, 0.0);
    const double l = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    const DVec3d f = activeCamera().GetForwardDirection();
    EXPECT_NEAR(f.x, t.x / l, 1e-9);
    EXPECT_NEAR(f.y, t.y / l, 1e-9);
    EXPECT_NEAR(f.z, t.z / l, 1e-9);
    EXPECT_NEAR(Distance(activeCamera().eye, activeCamera().focus), reach, 1e-6);
}

TEST_F(CameraPathTest, AWalkFollowsThePathAndEachDragStartsAimedAlongIt) {
    ASSERT_TRUE(PickPath(kTourStart));
    EXPECT_FALSE(navInfo().collision);
    EXPECT_FALSE(navInfo().height);
    velahost::DataButton(kView, 200, 150, 0);  // aimed along the path at position 0
    ASSERT_EQ(navigationEditor().navigating, 1);
    EXPECT_GT(activeCamera().GetForwardDirection().x, 0.99);
    for (int i = 0; i < 20; ++i) navigationEditor().MoveForward(Walk, 500.0, 0.0);
    EXPECT_NEAR(navigationEditor().pathPosition, 10000.0, 1e-6);
    // On the path: the eye at the path's point 10 m along it.
    const DPoint3d on = activeCamera().eye;
    navigationEditor().MovePathPosition(-1e-3);
    EXPECT_LT(Distance(on, activeCamera().eye), 0.01);
    // The camera turns with the curve; only a walk adds the user's turn.
    double pathHeading = 0.0;
    ASSERT_TRUE(navigationEditor().PathHeading(&pathHeading));
    const double offset = activeCamera().heading - pathHeading;
    EXPECT_TRUE(navigationEditor().MoveForward(Fly, 100.0, 5.0));
    ASSERT_TRUE(navigationEditor().PathHeading(&pathHeading));
    EXPECT_NEAR(activeCamera().heading - pathHeading, offset, 1e-6);
    EXPECT_TRUE(navigationEditor().MoveForward(Walk, 100.0, 5.0));
    ASSERT_TRUE(navigationEditor().PathHeading(&pathHeading));
    EXPECT_NEAR(activeCamera().heading - pathHeading, offset + 5.0, 1e-6);
    // The tool going frees the path.
    velahost::DataButton(kView, 200, 150, 0);
    velahost::ResetButton(kView, 200, 150, 0);
    EXPECT_FALSE(navigationEditor().followPath);
    EXPECT_EQ(navigationEditor().pathSampleCount, 0);
    EXPECT_EQ(navigationEditor().pathCurve.poles, nullptr);
}

// Curves made for the purpose: a line whose parameters run from 10 to 11 and one of no length.
class MadeCurvesTest : public CameraPathTest {
  protected:
    void SetUp() override {
        NavigateSession::SetUp();
        scene_ =
            std::filesystem::temp_directory_path() / ("navlens-path-" + std::to_string(::getpid()) + ".json");
        std::ofstream(scene_) << R"({"units": {"uorPerMeter": 1000.0}, "elements": [
            {"type": "bspline", "name": "ten to eleven", "order": 2,
             "poles": [[0, 0, 1000], [4000, 0, 1000]], "knots": [10, 10, 11, 11]},
            {"type": "lineString", "name": "dot", "points": [[500, 500, 0], [500, 500, 0]]}]})";
        std::string error;
        ASSERT_EQ(velahost::LoadScene(scene_.string(), &error), XEN_SUCCESS) << error;
        activeCamera().Reset();
        ASSERT_EQ(activeCamera().ReadFromView(kView), 0);
        navigationEditor().camera = &activeCamera();
        navigationEditor().settings = &navInfo();
    }
    void TearDown() override {
        std::filesystem::remove(scene_);
        NavigateSession::TearDown();
    }
    std::filesystem::path scene_;
};

TEST_F(MadeCurvesTest, ReversalComparesWithTheMiddleOfTheParameterRange) {
    const ElemHandle line(1, xenModelRef_getActive());
    const DPoint3d nearStart{300.0, 0.0, 1000.0}, nearEnd{3700.0, 0.0, 1000.0};
    ASSERT_EQ(navigationEditor().CreatePath(line, &nearStart), 0);
    EXPECT_LT(Distance(EyeAt(0.0), {0.0, 0.0, 1000.0}), 1e-6);
    ASSERT_EQ(navigationEditor().CreatePath(line, &nearEnd), 0);
    EXPECT_LT(Distance(EyeAt(0.0), {4000.0, 0.0, 1000.0}), 1e-6);
}

TEST_F(MadeCurvesTest, ACurveOfNoLengthIsRefusedAndThePathKept) {
    const ElemHandle line(1, xenModelRef_getActive()), dot(2, xenModelRef_getActive());
    ASSERT_EQ(navigationEditor().CreatePath(line, nullptr), 0);
    navigationEditor().followPath = true;
    navigationEditor().MovePathPosition(1000.0);
    EXPECT_EQ(navigationEditor().CreatePath(dot, nullptr), XEN_ERROR);
    EXPECT_EQ(navigationEditor().CreatePath(ElemHandle(99, xenModelRef_getActive()), nullptr), XEN_ERROR);
    EXPECT_TRUE(navigationEditor().followPath);
    EXPECT_NEAR(navigationEditor().pathLength, 4000.0, 1e-6);
    EXPECT_NEAR(navigationEditor().pathPosition, 1000.0, 1e-9);
    EXPECT_EQ(navigationEditor().pathSampleCount, 1000);
    EXPECT_LT(Distance(EyeAt(2000.0), {2000.0, 0.0, 1000.0}), 1e-6);
}

}  // namespace
