// The navigation engine in the stand-in host on the sample building: step sizes and the speed
// factor, mouse deflections, the direction and sign of every mode's key and mouse steps, start,
// keep and reset, and continuous navigation.
#include <gtest/gtest.h>

#include "NavigationSession.h"

namespace {

class CameraNavigationTest : public NavigationSession {
  protected:
    void SetUp() override {
        NavigationSession::SetUp();
        velahost::Advance(1000);  // host time 0 means "no step yet"
        PlaceCamera({3000.0, 7500.0, kEye}, 0.0);
    }
};

TEST_F(CameraNavigationTest, StepSizesFollowSpeedsIntervalAndFactor) {
    EXPECT_NEAR(navInfo().StepDistance(Walk, true), 134.1, 1e-9);  // 1.341 m/s for 100 ms
    EXPECT_NEAR(navInfo().StepDistance(Fly, true), 178.8, 1e-9);
    EXPECT_NEAR(navInfo().StepDistance(Dolly, true), 134.1, 1e-9);  // every other mode: the third speed
    EXPECT_NEAR(navInfo().StepAngle(), 1.5, 1e-12);                 // 15 degrees per second
    navInfo().mouseFlySpeed = 2.0;
    navInfo().keyMoveSpeed = 3.0;
    navInfo().speedFactor = 2.5;
    EXPECT_NEAR(navInfo().StepDistance(Fly, false), 500.0, 1e-9);
    EXPECT_NEAR(navInfo().StepDistance(Fly, true), 447.0, 1e-9);
    EXPECT_NEAR(navInfo().StepDistance(Navigate, true), 750.0, 1e-9);
    EXPECT_NEAR(navInfo().StepAngle(), 3.75, 1e-12);
}

TEST_F(CameraNavigationTest, SpeedFactorFollowsLateStepsUpToFourIntervals) {
    struct Case {
        unsigned delay;
        double factor;
    };
    const Case cases[] = {
        {250, 2.5},                // 2.5 intervals late
        {500, 2.5},                // 5 intervals late: the previous factor stays
        {399, 3.99}, {400, 3.99},  // exactly four intervals: kept
        {100, 1.0},  {0, 0.01},    // at least one millisecond
    };
    const OrbButtonEvent event = EventAt(200, 150);
    navigationEditor().MouseStep(Walk, event);  // the first step only starts the clock
    EXPECT_EQ(navInfo().speedFactor, 1.0);
    for (const Case& c : cases) {
        velahost::Advance(c.delay);
        navigationEditor().MouseStep(Walk, event);
        EXPECT_NEAR(navInfo().speedFactor, c.factor, 1e-12) << c.delay << " ms";
    }
}

// A fresh session, with the clock where the host starts it.
class SessionStartTest : public NavigationSession {};

TEST_F(SessionStartTest, TheFirstStepsOfASessionFollowTheClock) {
    EXPECT_NE(velahost::Now(), 0u);
    navInfo().speedFactor = 3.0;  // left over from steps long ago
    const OrbButtonEvent event = EventAt(200, 150);
    navigationEditor().MouseStep(Walk, event);
    velahost::Advance(100);
    navigationEditor().MouseStep(Walk, event);
    EXPECT_NEAR(navInfo().speedFactor, 1.0, 1e-12);  // one interval after the first step
}

TEST_F(CameraNavigationTest, DeflectionsWithoutContinuousNavigation) {
    navigationEditor().anchor = Screen(200, 150);
    struct Case {
        int dx, dy;  // pixels right and up
        bool stepped;
        bool turns, pitches;
    };
    const Case cases[] = {
        {1, -1, false, false, false},  // within a pixel: no step at all
        {0, 0, false, false, false},
        {12, 2, true, true, false},  // mostly sideways: the vertical part is locked away
        {2, 12, true, false, true},  // mostly upwards: the horizontal part is locked away
        {2, 2, true, true, true},    // small and diagonal: both
        {12, 4, true, true, true},   // beyond the lock band
    };
    navigationEditor().cursorAnchor = POINT{321, 123};
    for (const Case& c : cases) {
        Camera before;
        before.CopyFrom(activeCamera());
        velahost::Advance(100);
        const bool stepped = navigationEditor().MouseStep(Turn, EventAt(200 + c.dx, 150 - c.dy));
        const CameraChange change = ChangeSince(before, activeCamera());
        EXPECT_EQ(stepped, c.stepped) << c.dx << "," << c.dy;
        EXPECT_EQ(change.heading != 0.0, c.turns) << c.dx << "," << c.dy;
        EXPECT_EQ(change.pitch != 0.0, c.pitches) << c.dx << "," << c.dy;
        activeCamera().CopyFrom(before);
    }
    POINT cursor{};
    GetCursorPos(&cursor);  // a step puts the cursor back to its anchor
    EXPECT_EQ(cursor.x, 321);
    EXPECT_EQ(cursor.y, 123);
}

// Expected movement of one step: along the camera's forward, right and up axes (in steps of s,
// the step distance of the mode) and in heading, pitch and roll (in steps of a, the step angle).
struct Expected {
    int mode;
    int direction;  // key direction, or for mouse steps 0 up, 16 left, 32 down, 48 right
    double forward, right, up, heading, pitch, roll;
};

void ExpectStep(const Expected& e, const CameraChange& c, double s, double a, const char* what) {
    const double tolerance = 1e-6;
    EXPECT_NEAR(c.forward, e.forward * s, tolerance) << what << " mode " << e.mode << " dir " << e.direction;
    EXPECT_NEAR(c.right, e.right * s, tolerance) << what << " mode " << e.mode << " dir " << e.direction;
    EXPECT_NEAR(c.up, e.up * s, tolerance) << what << " mode " << e.mode << " dir " << e.direction;
    EXPECT_NEAR(c.heading, e.heading * a, 1e-9) << what << " mode " << e.mode << " dir " << e.direction;
    EXPECT_NEAR(c.pitch, e.pitch * a, 1e-9) << what << " mode " << e.mode << " dir " << e.direction;
    EXPECT_NEAR(c.roll, e.roll * a, 1e-9) << what << " mode " << e.mode << " dir " << e.direction;
}

TEST_F(CameraNavigationTest, KeyStepsOfEveryMode) {
    // Navigate moves by the fly step ahead and the move step sideways; its table rows use r = s1/s.
    const double s = 134.1, a = 1.5, r = 178.8 / 134.1;
    const Expected table[] = {
        {Walk, 0, 1, 0, 0, 0, 0, 0},       {Walk, 16, 0, 0, 0, 1, 0, 0},
        {Walk, 32, -1, 0, 0, 0, 0, 0},     {Walk, 48, 0, 0, 0, -1, 0, 0},
        {Fly, 0, r, 0, 0, 0, 0, 0},        {Fly, 16, 0, 0, 0, 1, 0, 0},
        {Fly, 32, -r, 0, 0, 0, 0, 0},      {Fly, 48, 0, 0, 0, -1, 0, 0},
        {Slide, 0, 0, 0, 1, 0, 0, 0},      {Slide, 16, 0, -1, 0, 0, 0, 0},
        {Slide, 32, 0, 0, -1, 0, 0, 0},    {Slide, 48, 0, 1, 0, 0, 0, 0},
        {Turn, 0, 0, 0, 0, 0, 1, 0},       {Turn, 16, 0, 0, 0, 1, 0, 0},
        {Turn, 32, 0, 0, 0, 0, -1, 0},     {Turn, 48, 0, 0, 0, -1, 0, 0},
        {Tilt, 0, 0, 0, 0, 0, 1, 0},       {Tilt, 16, 0, 0, 0, 0, 0, -1},
        {Tilt, 32, 0, 0, 0, 0, -1, 0},     {Tilt, 48, 0, 0, 0, 0, 0, 1},
        {Swivel, 0, 0, 0, 0, 0, 1, 0},     {Swivel, 16, 0, 0, 0, 1, 0, 0},
        {Swivel, 32, 0, 0, 0, 0, -1, 0},   {Swivel, 48, 0, 0, 0, -1, 0, 0},
        {Float, 0, 0, 0, 1, 0, 0, 0},      {Float, 16, 0, -1, 0, 0, 0, 0},
        {Float, 32, 0, 0, -1, 0, 0, 0},    {Float, 48, 0, 1, 0, 0, 0, 0},
        {Dolly, 0, 1, 0, 0, 0, 0, 0},      {Dolly, 16, 0, -1, 0, 0, 0, 0},
        {Dolly, 32, -1, 0, 0, 0, 0, 0},    {Dolly, 48, 0, 1, 0, 0, 0, 0},
        {Glide, 0, 1, 0, 0, 0, 0, 0},      {Glide, 16, 0, -1, 0, 0, 0, 0},
        {Glide, 32, -1, 0, 0, 0, 0, 0},    {Glide, 48, 0, 1, 0, 0, 0, 0},
        {Navigate, 0, r, 0, 0, 0, 0, 0},   {Navigate, 16, 0, -1, 0, 0, 0, 0},
        {Navigate, 32, -r, 0, 0, 0, 0, 0}, {Navigate, 48, 0, 1, 0, 0, 0, 0},
    };
    Camera start;
    start.CopyFrom(activeCamera());
    for (const Expected& e : table) {
        activeCamera().CopyFrom(start);
        EXPECT_TRUE(navigationEditor().KeyStep(e.mode, e.direction));
        ExpectStep(e, ChangeSince(start, activeCamera()), s, a, "key");
    }
    activeCamera().CopyFrom(start);
    EXPECT_TRUE(navigationEditor().KeyStep(Walk, 8));  // not a direction: nothing, but true
    ExpectSameCamera(start, activeCamera());
    EXPECT_TRUE(navigationEditor().KeyStep(42, 0));  // not a mode
    ExpectSameCamera(start, activeCamera());
}

TEST_F(CameraNavigationTest, MouseStepsOfEveryMode) {
    // Deflections of 20 pixels without acceleration count as one step; turning and pitching by
    // the mouse goes half as fast vertically.
    const double s = 134.1, a = 1.5, r = 178.8 / 134.1;
    const Expected table[] = {
        {Walk, 0, 1, 0, 0, 0, 0, 0},      {Walk, 48, 0, 0, 0, -1, 0, 0},     {Walk, 32, -1, 0, 0, 0, 0, 0},
        {Walk, 16, 0, 0, 0, 1, 0, 0},     {Fly, 0, r, 0, 0, 0, 0, 0},        {Fly, 48, 0, 0, 0, -1, 0, 0},
        {Slide, 0, 0, 0, 1, 0, 0, 0},     {Slide, 48, 0, 1, 0, 0, 0, 0},     {Slide, 16, 0, -1, 0, 0, 0, 0},
        {Turn, 0, 0, 0, 0, 0, 0.5, 0},    {Turn, 48, 0, 0, 0, -1, 0, 0},     {Turn, 32, 0, 0, 0, 0, -0.5, 0},
        {Tilt, 0, 0, 0, 0, 0, 0.5, 0},    {Tilt, 48, 0, 0, 0, 0, 0, 1},      {Tilt, 16, 0, 0, 0, 0, 0, -1},
        {Swivel, 0, 0, 0, 0, 0, 0.5, 0},  {Swivel, 16, 0, 0, 0, 1, 0, 0},    {Float, 0, 0, 0, 1, 0, 0, 0},
        {Float, 48, 0, 1, 0, 0, 0, 0},    {Dolly, 0, 1, 0, 0, 0, 0, 0},      {Dolly, 48, 0, 1, 0, 0, 0, 0},
        {Glide, 32, -1, 0, 0, 0, 0, 0},   {Glide, 16, 0, -1, 0, 0, 0, 0},    {Navigate, 0, r, 0, 0, 0, 0, 0},
        {Navigate, 48, 0, 1, 0, 0, 0, 0}, {Navigate, 16, 0, -1, 0, 0, 0, 0},
    };
    navigationEditor().anchor = Screen(200, 150);
    Camera start;
    start.CopyFrom(activeCamera());
    for (const Expected& e : table) {
        activeCamera().CopyFrom(start);
        const int dx = e.direction == 48 ? 20 : e.direction == 16 ? -20 : 0;
        const int dy = e.direction == 0 ? 20 : e.direction == 32 ? -20 : 0;
        velahost::Advance(100);  // one dynamics interval: speed factor 1
        EXPECT_TRUE(navigationEditor().MouseStep(e.mode, EventAt(200 + dx, 150 - dy)))
            << e.mode << " " << e.direction;
        ExpectStep(e, ChangeSince(start, activeCamera()), s, a, "mouse");
    }
}

TEST_F(CameraNavigationTest, ContinuousStepsOnlyInTheCameraViewAndAccelerate) {
    navInfo().continuous = true;
    navInfo().accelerate = true;
    navigationEditor().anchor = Screen(200, 150);
    Camera start;
    start.CopyFrom(activeCamera());
    // Another view's event does not step.
    OrbButtonEvent other = EventAt(200, 100);
    other.SetViewport(IViewManager::GetManager().GetViewport(0));
    velahost::Advance(100);
    EXPECT_FALSE(navigationEditor().MouseStep(Walk, other));
    ExpectSameCamera(start, activeCamera());
    // Near the anchor the curve gives nothing: a true result, but no movement.
    velahost::Advance(100);
    EXPECT_TRUE(navigationEditor().MouseStep(Walk, EventAt(200, 130)));
    ExpectSameCamera(start, activeCamera());
    EXPECT_EQ(navigationEditor().lastTick, 0u);
    // 105 pixels up of 150 to the edge: r = 0.7, five walk steps.
    EXPECT_TRUE(navigationEditor().MouseStep(Walk, EventAt(200, 45)));
    EXPECT_NEAR(ChangeSince(start, activeCamera()).forward, 5 * 134.1, 1e-6);
}

TEST_F(CameraNavigationTest, StartKeepAndResetThroughTheHostInput) {
    InstallTool();
    activeCamera().ApplyToView();  // the view as the plug-in writes it
    Camera start;
    start.CopyFrom(activeCamera());
    const std::string startView = velahost::CameraJson(kView);

    velahost::DataButton(kView, 200, 150, 0);  // starts
    ASSERT_EQ(navigationEditor().navigating, 1);
    EXPECT_TRUE(navigationEditor().inDynamics);
    EXPECT_TRUE(mouseFilterState().filterInstalled);
    velahost::Advance(100);
    velahost::Motion(kView, 200, 120, 0);  // forward through the mouse filter
    velahost::Advance(100);
    velahost::Motion(kView, 230, 150, 0);  // and a turn
    EXPECT_GT(ChangeSince(start, activeCamera()).forward, 100.0);
    EXPECT_LT(ChangeSince(start, activeCamera()).heading, 0.0);
    EXPECT_NE(velahost::CameraJson(kView), startView);

    velahost::ResetButton(kView, 230, 150, 0);  // back to the camera of the start click
    EXPECT_EQ(navigationEditor().navigating, 0);
    EXPECT_FALSE(mouseFilterState().filterInstalled);
    ExpectSameCamera(start, activeCamera());
    EXPECT_EQ(velahost::CameraJson(kView), startView);

    velahost::DataButton(kView, 200, 150, 0);  // again, and keep this time
    velahost::Advance(100);
    velahost::Motion(kView, 200, 120, 0);
    Camera moved;
    moved.CopyFrom(activeCamera());
    velahost::DataButton(kView, 200, 120, 0);
    EXPECT_EQ(navigationEditor().navigating, 0);
    EXPECT_FALSE(navigationEditor().inDynamics);
    ExpectSameCamera(moved, activeCamera());
    ExpectSameCamera(moved, navigationEditor().startCamera);
    velahost::ResetButton(kView, 200, 120, 0);  // a reset after the end changes nothing
    ExpectSameCamera(moved, activeCamera());
}

TEST_F(CameraNavigationTest, EventsOutsideTheCameraViewDoNotStart) {
    InstallTool();
    velahost::DataButton(0, 200, 150, 0);
    EXPECT_EQ(navigationEditor().navigating, 0);
    navigationEditor().settings = nullptr;
    velahost::DataButton(kView, 200, 150, 0);
    EXPECT_EQ(navigationEditor().navigating, 0);
    EXPECT_FALSE(navigationEditor().KeyStep(Walk, 0));
    EXPECT_FALSE(navigationEditor().MouseStep(Walk, EventAt(200, 100)));
}

TEST_F(CameraNavigationTest, CentredAnchor) {
    navInfo().centerAnchor = true;
    InstallTool();
    velahost::DataButton(kView, 50, 40, 0);
    ASSERT_EQ(navigationEditor().navigating, 1);
    const DPoint3d centre = Screen(200, 150);
    EXPECT_EQ(navigationEditor().anchor.x, centre.x);
    EXPECT_EQ(navigationEditor().anchor.y, centre.y);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, centre.x);
    EXPECT_EQ(cursor.y, centre.y);
}

TEST_F(CameraNavigationTest, ContinuousLoopRunsUntilTheButtonIsReleased) {
    navInfo().continuous = true;
    InstallTool();
    velahost::DataButton(kView, 200, 150, 0);
    ASSERT_EQ(navigationEditor().navigating, 1);
    velahost::Advance(100);
    velahost::Motion(kView, 200, 120, 0);  // 30 pixels above the anchor
    Camera start;
    start.CopyFrom(activeCamera());

    // Resting there: one walk step per 25 ms while the rest lasts.
    const uint32_t before = velahost::Now();
    velahost::Rest(kView, 200, 120, 250);
    EXPECT_GE(velahost::Now() - before, 250u);
    const double walked = ChangeSince(start, activeCamera()).forward;
    EXPECT_GT(walked, 0.0);
    // The distance follows the time, not the number of steps: 250 ms at 1.341 m/s, give or take a step.
    EXPECT_NEAR(walked, 335.25, 60.0);

    // A release of the data button waiting in the queue ends the loop after one step.
    start.CopyFrom(activeCamera());
    velahost::QueueMouseMessage(kView, WM_LBUTTONUP, 200, 120, 0);
    const uint32_t loopStart = velahost::Now();
    EXPECT_TRUE(navigationEditor().OnModelNoMotion(EventAt(200, 120)));
    EXPECT_LE(velahost::Now() - loopStart, 25u);
    EXPECT_GT(ChangeSince(start, activeCamera()).forward, 0.0);
}

TEST_F(CameraNavigationTest, ContinuousLoopEndsWhenAnUpdateIsCutShortByInput) {
    navInfo().continuous = true;
    InstallTool();
    velahost::DataButton(kView, 200, 150, 0);
    velahost::Motion(kView, 200, 120, 0);
    velahost::ScheduleDynamicAborts(kView, {7, 7, 2});  // the host's own cut-offs go on; input ends it
    const uint32_t start = velahost::Now();
    EXPECT_TRUE(navigationEditor().OnModelNoMotion(EventAt(200, 120)));
    EXPECT_GE(velahost::Now() - start, 50u);  // three steps, 25 ms apart
    EXPECT_LE(velahost::Now() - start, 75u);
}

TEST_F(CameraNavigationTest, QualifiersSelectTheMouseBinding) {
    navInfo().altMouse = Turn;  // Ctrl+Shift selects the Alt bindings; Alt alone the plain one
    InstallTool();
    velahost::DataButton(kView, 200, 150, 0);
    struct Case {
        int qualifier;
        bool turns;
    };
    for (const Case& c : {Case{12, true}, Case{0x10, false}, Case{0, false}}) {
        Camera before;
        before.CopyFrom(activeCamera());
        velahost::Advance(100);
        velahost::Motion(kView, 200, 130, c.qualifier);  // upwards: Turn pitches, Walk walks
        const CameraChange change = ChangeSince(before, activeCamera());
        EXPECT_EQ(change.pitch > 0.0, c.turns) << c.qualifier;
        EXPECT_EQ(change.forward > 1.0, !c.turns) << c.qualifier;
        velahost::Motion(kView, 200, 150, c.qualifier);  // back over the anchor
    }
}

TEST_F(CameraNavigationTest, InputDeviceReport) {
    Camera start;
    start.CopyFrom(activeCamera());
    InputDeviceEvent quiet{{0.5, 0.0, 0.0}, 1.0, 0.5, -0.5, 1.0, nullptr};
    EXPECT_FALSE(navigationEditor().OnInputDeviceEvent(quiet));
    ExpectSameCamera(start, activeCamera());
    InputDeviceEvent push{{0.0, 20.0, 0.0}, 1.0, 0.0, 0.0, -10.0, nullptr};
    EXPECT_TRUE(navigationEditor().OnInputDeviceEvent(push));
    const CameraChange change = ChangeSince(start, activeCamera());
    EXPECT_GT(change.forward, 0.0);  // a negative depth moves forward
    EXPECT_NEAR(change.heading, 20.0 * 0.1, 1e-9);
}

}  // namespace
