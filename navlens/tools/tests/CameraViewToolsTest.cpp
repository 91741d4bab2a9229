// The camera view tools: swivel (its profile and the settings it gives back), focal distance,
// projection and roll, each started by its key-in.
#include <cmath>
#include <cstring>

#include "ViewToolSession.h"
#include "navigation/CameraNavigation.h"
#include "tools/CameraFocalDistance.h"
#include "tools/CameraProjectionTool.h"
#include "tools/CameraSwivelViewTool.h"
#include "velahost/Locate.h"
#include "velahost/ViewManager.h"

namespace {

// Fixture whose helpers check two things: that navInfo comes back field for field after a swivel,
// and where a view's camera points. Headings are read from the view's own camera, not from
// activeCamera, so they show what has really been applied to the view.
class CameraViewToolsTest : public ViewToolSession {
  protected:
    // Navigation settings unlike the defaults and unlike the swivel profile.
    static void DistinctSettings() {
        // The eight modes all differ, so a value given back to the wrong field shows up as a
        // mismatch, and none of them is Swivel.
        navInfo().key = Fly;
        navInfo().shiftKey = Slide;
        navInfo().ctrlKey = Turn;
        navInfo().altKey = Tilt;
        navInfo().mouse = Walk;
        navInfo().shiftMouse = Dolly;
        navInfo().ctrlMouse = Glide;
        navInfo().altMouse = Navigate;
        // Continuous, height and accelerate are the opposite of what a running swivel sets, so a
        // tool that failed to restore them would be caught.
        navInfo().continuous = true;
        navInfo().centerAnchor = true;
        navInfo().height = true;
        navInfo().accelerate = false;
        navInfo().collision = true;
        navInfo().keyWalkSpeed = 2.5;
        navInfo().mouseFlySpeed = 3.5;
        navInfo().turnRate = 33.0;
        navInfo().eyeHeight = 1600.0;
    }
    // Equality is exact even for the doubles, because restored settings must be the user's own
    // values and not recomputed ones. EXPECT is used throughout, so one run reports each differing
    // field. A setting added to NavInfo needs a line here to be covered.
    static void ExpectSettings(const NavInfo& a, const NavInfo& b) {
        EXPECT_EQ(a.key, b.key);
        EXPECT_EQ(a.shiftKey, b.shiftKey);
        EXPECT_EQ(a.ctrlKey, b.ctrlKey);
        EXPECT_EQ(a.altKey, b.altKey);
        EXPECT_EQ(a.mouse, b.mouse);
        EXPECT_EQ(a.shiftMouse, b.shiftMouse);
        EXPECT_EQ(a.ctrlMouse, b.ctrlMouse);
        EXPECT_EQ(a.altMouse, b.altMouse);
        EXPECT_EQ(a.continuous, b.continuous);
        EXPECT_EQ(a.centerAnchor, b.centerAnchor);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.accelerate, b.accelerate);
        EXPECT_EQ(a.collision, b.collision);
        EXPECT_EQ(a.flyForwardContinuously, b.flyForwardContinuously);
        EXPECT_EQ(a.keyWalkSpeed, b.keyWalkSpeed);
        EXPECT_EQ(a.mouseFlySpeed, b.mouseFlySpeed);
        EXPECT_EQ(a.turnRate, b.turnRate);
        EXPECT_EQ(a.eyeHeight, b.eyeHeight);
        EXPECT_EQ(a.rollAngle, b.rollAngle);
    }
    // Plan direction from eye to target in degrees, counterclockwise from +x, with z ignored. An
    // eye at (1500, 7200) and a target at (6000, 7200) give atan2(0, 4500) = 0. The result wraps
    // at 180, so differences are only meaningful for headings away from that seam.
    static double Heading(const nlohmann::json& camera) {
        return std::atan2(camera["target"][1].get<double>() - camera["eye"][1].get<double>(),
                          camera["target"][0].get<double>() - camera["eye"][0].get<double>()) *
               180.0 / M_PI;
    }
};

TEST_F(CameraViewToolsTest, SwivelStartsAtTheCursorEndsOnTheNextPressAndGivesTheSettingsBack) {
    DistinctSettings();
    // DistinctSettings leaves these two fields alone, yet ExpectSettings compares them, so they
    // are set here before the copy is taken.
    navInfo().rollAngle = 12.0;
    navInfo().flyForwardContinuously = true;
    // The copy has to precede the key-in, which overwrites navInfo with the swivel profile.
    NavInfo user = navInfo();
    Motion(kInside, 200, 150);
    Keyin("navigate swivel 3");
    auto* tool = dynamic_cast<CameraSwivelViewTool*>(ViewTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->swivelling, 1) << "the key-in starts swivelling at once";
    // With every key and mouse binding on Swivel, a held modifier cannot switch the drag to
    // another movement.
    for (int mode : {navInfo().key, navInfo().shiftKey, navInfo().ctrlKey, navInfo().altKey, navInfo().mouse,
                     navInfo().shiftMouse, navInfo().ctrlMouse, navInfo().altMouse})
        EXPECT_EQ(mode, Swivel);
    EXPECT_FALSE(navInfo().continuous);
    EXPECT_FALSE(navInfo().height);
    EXPECT_TRUE(navInfo().accelerate);

    double before = Heading(ViewCamera(kInside));
    velahost::Advance(100);
    Motion(kInside, 260, 150);
    velahost::Advance(100);
    Motion(kInside, 300, 150);
    // The press lands where the last motion ended, so it adds no cursor movement of its own.
    Data(kInside, 300, 150);
    EXPECT_EQ(ViewTool(), nullptr) << "the second press ends the tool";
    // Only the fact of turning is checked; half a degree is enough to tell it from rounding.
    EXPECT_GT(std::fabs(Heading(ViewCamera(kInside)) - before), 0.5) << "the swivel turned the camera";
    ExpectSettings(navInfo(), user);
}

// Walks the tool through its states: no camera view, view chosen but idle, and swivelling. The
// first click only chooses the view, a later click inside it starts the swivel, and each reset
// steps back by one.
TEST_F(CameraViewToolsTest, SwivelResetCancelsWhileSwivellingAndEndsWhenIdle) {
    NavInfo user = navInfo();
    Keyin("navigate swivel");
    auto* tool = dynamic_cast<CameraSwivelViewTool*>(ViewTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->swivelling, 0) << "no camera view yet: nothing to swivel";
    Data(kInside, 200, 150);  // selects the camera view only
    EXPECT_EQ(tool->swivelling, 0);
    EXPECT_EQ(activeCamera().viewNumber, kInside);

    Data(kPlan, 200, 150);  // outside the camera view: the engine takes no press
    EXPECT_EQ(tool->swivelling, 0);
    EXPECT_EQ(navigationEditor().navigating, 0);

    // Taken after the view is chosen and before the press, this is the camera the reset must bring
    // back.
    nlohmann::json start = ViewCamera(kInside);
    Data(kInside, 200, 150);
    ASSERT_EQ(tool->swivelling, 1);
    velahost::Advance(100);
    Motion(kInside, 320, 150);
    velahost::Advance(100);
    Motion(kInside, 350, 150);
    // Asserted because the restore check below would pass without proving anything if the camera
    // had not moved.
    ASSERT_GT(std::fabs(Heading(ViewCamera(kInside)) - Heading(start)), 0.5);
    Reset(kInside, 350, 150);
    EXPECT_EQ(ViewTool(), tool) << "reset while swivelling keeps the tool";
    EXPECT_EQ(tool->swivelling, 0);
    EXPECT_NEAR(Heading(ViewCamera(kInside)), Heading(start), 1e-6) << "and restores the camera";

    // The tool is idle now, so the same button ends it instead of cancelling.
    Reset(kInside, 350, 150);
    EXPECT_EQ(ViewTool(), nullptr);
    ExpectSettings(navInfo(), user);
}

TEST_F(CameraViewToolsTest, FocalDistanceFollowsTheCursorInFrontOfTheEyeOnly) {
    Keyin("camera focal");
    auto* tool = dynamic_cast<CameraFocalDistance*>(ViewTool());
    ASSERT_NE(tool, nullptr);
    Data(kInside, 200, 150);
    ASSERT_EQ(activeCamera().viewNumber, kInside);
    // Kept whole, so the later comparison catches a change to any part of the view's camera, not
    // just its target.
    nlohmann::json applied = ViewCamera(kInside);

    // View 2 looks along +x from (1500, 7200, 1700): a plan point ahead sets the distance.
    Motion(kPlan, PlanX(6000), PlanY(7200));
    // The view looks along +x, so the x difference alone is the focal distance: 6000 - 1500 =
    // 4500.
    double ahead = activeCamera().focus.x - activeCamera().eye.x;
    EXPECT_NEAR(ahead, 6000.0 - 1500.0, 31.0);
    EXPECT_NEAR(activeCamera().focus.y, 7200.0, 1e-6) << "the focus stays on the view axis";
    // Behind the eye: ignored.
    Motion(kPlan, PlanX(0), PlanY(7200));
    // Plan x 0 lies 1500 behind the eye. The tight tolerance shows that the earlier distance was
    // kept, not set again.
    EXPECT_NEAR(activeCamera().focus.x - activeCamera().eye.x, ahead, 1e-9);
    EXPECT_EQ(ViewCamera(kInside), applied) << "the camera view waits for the click";

    // In the camera view, the surface under the cursor.
    Viewport* viewport = IViewManager::GetManager().GetViewport(kInside);
    DPoint3d cursor{}, hit{};
    // This motion also sets the current button event, whose point is read next to work out the
    // expected hit independently of the tool.
    Motion(kInside, 200, 150);
    cursor = OrbTool::GetCurrentButtonEvent().GetPoint();
    ASSERT_EQ(ILocateElements::GetManager().LocateVisiblePoint(&hit, &cursor, viewport, 2.0, 0), 0);
    // The hit may lie off the view axis while the focus stays on it, so only x, the direction of
    // view, can be compared.
    EXPECT_NEAR(activeCamera().focus.x, hit.x, 1.0);

    Data(kInside, 200, 150);
    EXPECT_EQ(ViewTool(), nullptr);
    nlohmann::json after = ViewCamera(kInside);
    EXPECT_NEAR(after["target"][0].get<double>(), hit.x, 1.0);
}

TEST_F(CameraViewToolsTest, FocalDistanceNeverShrinksToNothing) {
    Keyin("camera focal");
    auto* tool = dynamic_cast<CameraFocalDistance*>(ViewTool());
    ASSERT_NE(tool, nullptr);
    Data(kInside, 200, 150);
    Viewport* plan = IViewManager::GetManager().GetViewport(kPlan);
    // Barely in front of the eye, so the point is not ignored as lying behind it, yet far too
    // close to be used as it is.
    DPoint3d almostEye{activeCamera().eye.x + 1e-7, activeCamera().eye.y, activeCamera().eye.z};
    // The event is built by hand because a pixel position could not express an offset of 1e-7.
    OrbButtonEvent event;
    event.Init(&almostEye, &almostEye, nullptr, plan, 0, 0, 0);
    tool->OnModelMotion(event);
    double distance = std::hypot(activeCamera().focus.x - activeCamera().eye.x,
                                 activeCamera().focus.y - activeCamera().eye.y,
                                 activeCamera().focus.z - activeCamera().eye.z);
    // The factor leaves room for rounding when the distance is measured back from coordinates.
    EXPECT_GE(distance, kMinFocusDistance * 0.999);
    EXPECT_GT(activeCamera().halfWidth, 0.0);
    Data(kInside, 200, 150);
    EXPECT_TRUE(ViewCamera(kInside)["cameraOn"].get<bool>()) << "the host took the camera";
}

TEST_F(CameraViewToolsTest, ProjectionToolAppliesEachKindToTheClickedViewAndStays) {
    struct Case {
        const char* keyin;
        int kind;
    } cases[] = {{"camera projection parallel", Parallel},
                 {"camera projection offaxis", OffAxis},
                 {"camera projection twopoint", TwoPoint},
                 {"camera projection centered", Centered}};
    // No reset comes between the key-ins, so each one also replaces the projection tool still
    // running from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyin);
        Keyin(c.keyin);
        ASSERT_NE(dynamic_cast<CameraProjectionTool*>(ViewTool()), nullptr);
        EXPECT_EQ(g_guiItemsData().toolProjection, c.kind);
        Data(kOutside, 200, 150);
        EXPECT_EQ(activeCamera().viewNumber, kOutside);
        EXPECT_EQ(activeCamera().projectionKind, c.kind);
        // Parallel is the one kind that leaves the view's camera off. It runs first, so the next
        // kind must switch the camera on again in the same view.
        EXPECT_EQ(ViewCamera(kOutside)["cameraOn"].get<bool>(), c.kind != Parallel);
        EXPECT_NE(dynamic_cast<CameraProjectionTool*>(ViewTool()), nullptr) << "the tool stays";
    }
    Data(kInside, 200, 150);
    EXPECT_EQ(activeCamera().viewNumber, kInside) << "each click takes the clicked view";
    Reset(kInside, 200, 150);
    EXPECT_EQ(ViewTool(), nullptr);
}

TEST_F(CameraViewToolsTest, ProjectionKindOutOfRangeBecomesCentered) {
    g_guiItemsData().toolProjection = 9;
    Keyin("camera projection");
    // The kind is corrected at the key-in, before a click could apply it to a view.
    EXPECT_EQ(g_guiItemsData().toolProjection, Centered);
}

TEST_F(CameraViewToolsTest, RollToolRollsTheClickedViewToTheTypedAngle) {
    // The editing tool stays underneath and keeps the camera on its view, which is why the view
    // number is still set after the roll key-in.
    Keyin("camera edit");
    Data(kOutside, 200, 150);
    ASSERT_EQ(activeCamera().viewNumber, kOutside);
    nlohmann::json level = ViewCamera(kOutside);

    Keyin("camera roll 30");
    EXPECT_EQ(g_guiItemsData().toolRoll, 30.0);
    EXPECT_EQ(activeCamera().viewNumber, kOutside) << "the roll key-in does not reset the camera";
    Data(kOutside, 200, 150);
    EXPECT_NEAR(activeCamera().roll, 30.0, 1e-9);
    nlohmann::json rolled = ViewCamera(kOutside);
    // The roll is measured between the up vectors of the view before and after, and the eye must
    // not move with it.
    EXPECT_NEAR(AngleBetween(rolled["up"], level["up"]), 30.0, 0.01);
    EXPECT_NEAR(Distance3(rolled["eye"], level["eye"]), 0.0, 1e-6);

    // Without an angle the key-in means 0. The roll is absolute, not added to the 30 already
    // there, so the next click brings the view back to level.
    Keyin("camera roll");
    EXPECT_EQ(g_guiItemsData().toolRoll, 0.0);
    Data(kOutside, 200, 150);
    EXPECT_NEAR(AngleBetween(ViewCamera(kOutside)["up"], level["up"]), 0.0, 0.01);
}

// Starting a view tool while another camera tool runs: the new tool gets the monitor, the view it
// is given and the user's navigation settings, whatever the replaced tool's destructor does.
TEST_F(CameraViewToolsTest, ReplacingACameraToolLeavesTheNewToolWorking) {
    NavInfo user = navInfo();
    Motion(kInside, 200, 150);
    Keyin("navigate swivel 3");
    ASSERT_NE(dynamic_cast<CameraSwivelViewTool*>(ViewTool()), nullptr);
    // The swivel is replaced in mid-run, with neither a press nor a reset to end it, so its
    // settings must come back through the replacement itself.
    Keyin("camera focal");
    ASSERT_NE(dynamic_cast<CameraFocalDistance*>(ViewTool()), nullptr);
    ExpectSettings(navInfo(), user);
    EXPECT_TRUE(MonitorRegistered());
    Data(kInside, 200, 150);
    EXPECT_EQ(activeCamera().viewNumber, kInside);

    Keyin("camera roll 15");
    ASSERT_NE(dynamic_cast<CameraRollTool*>(ViewTool()), nullptr);
    EXPECT_TRUE(MonitorRegistered());
    // A different view from the one the focal tool held, so the roll must reach the newly clicked
    // view.
    Data(kOutside, 200, 150);
    EXPECT_NEAR(activeCamera().roll, 15.0, 1e-9);
}

}  // namespace
