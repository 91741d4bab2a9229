// Movement with collision probes and eye height in the sample building: walls stop a walk at the
// clearance, the eye follows stairs and a ramp, a passage lower than the eye height undoes the
// step, and a probe leaves the view exactly as it found it.
#include <gtest/gtest.h>

#include <vector>

#include "NavigationSession.h"
#include "navigation/CollisionClearance.h"

namespace {

constexpr double kFoot = 304.8;
constexpr double kRoomWall = 9900.0;  // west face of the room wall at y 3000..6000
constexpr int kCollisionMessageType = 16;

class MovementTest : public NavigationSession {
  protected:
    void SetUp() override {
        NavigationSession::SetUp();
        velahost::Advance(1000);
        navInfo().collision = true;
    }
    // Walks with key steps until a step is refused; returns the number of steps taken.
    int WalkUntilStopped(int maxSteps) {
        for (int i = 0; i < maxSteps; ++i) {
            const DPoint3d before = activeCamera().eye;
            navigationEditor().KeyStep(Walk, 0);
            if (activeCamera().eye.x == before.x && activeCamera().eye.y == before.y) return i;
        }
        return maxSteps;
    }
};

TEST_F(MovementTest, WalkIntoAWallStopsAtTheClearance) {
    PlaceCamera({7000.0, 4500.0, kEye}, 0.0);
    const int steps = WalkUntilStopped(40);
    ASSERT_LT(steps, 40);
    const double step = 134.1, clearance = CollisionClearance(step);  // one foot
    const double left = kRoomWall - activeCamera().eye.x;
    EXPECT_LE(left, clearance);
    EXPECT_GT(left, clearance - step);
    EXPECT_EQ(MessagesOfType(kCollisionMessageType), 1);  // once, for the refused step

    // The same step with a turn: the turn still happens, the walk does not.
    velahost::ClearMessages();
    const Camera before = [] {
        Camera c;
        c.CopyFrom(activeCamera());
        return c;
    }();
    EXPECT_TRUE(navigationEditor().MoveForward(Walk, step, 1.5));
    const CameraChange change = ChangeSince(before, activeCamera());
    EXPECT_NEAR(change.forward, 0.0, 1e-9);
    EXPECT_NEAR(change.heading, 1.5, 1e-9);
    EXPECT_EQ(MessagesOfType(kCollisionMessageType), 1);
    // Without the turn nothing is left of the step.
    EXPECT_FALSE(navigationEditor().MoveForward(Walk, step, 0.0));
}

TEST_F(MovementTest, StepsAgainstTheClearanceInEveryDirection) {
    struct Case {
        const char* what;
        DPoint3d eye;
        double heading;
        int primitive;  // 0 MoveForward, 1 MoveSlide, 2 MoveDolly
        double a, b;    // the primitive's two amounts
        bool moves;
    };
    const double ft = kFoot;
    const Case cases[] = {
        {"half a foot towards a wall 0.9 ft away",
         {kRoomWall - 0.9 * ft, 4500, kEye},
         0,
         0,
         0.5 * ft,
         0,
         false},
        {"half a foot towards a wall 1.2 ft away",
         {kRoomWall - 1.2 * ft, 4500, kEye},
         0,
         0,
         0.5 * ft,
         0,
         true},
        {"backwards into the wall", {kRoomWall - 0.9 * ft, 4500, kEye}, 180, 0, -0.5 * ft, 0, false},
        {"backwards away from it", {kRoomWall - 0.9 * ft, 4500, kEye}, 0, 0, -0.5 * ft, 0, true},
        {"dolly into the wall", {kRoomWall - 0.9 * ft, 4500, kEye}, 0, 2, 0.5 * ft, 0, false},
        {"slide right into the corridor wall 0.8 m away", {5000, 7000, kEye}, 0, 1, 0, 700, false},
        {"slide right a short way", {5000, 7000, kEye}, 0, 1, 0, 300, true},
        {"dolly right into the corridor wall", {5000, 7000, kEye}, 0, 2, 0, 700, false},
        {"slide up into the ceiling 0.87 m above", {5000, 7000, kEye}, 0, 1, 700, 0, false},
        {"slide up a short way", {5000, 7000, kEye}, 0, 1, 300, 0, true},
    };
    for (const Case& c : cases) {
        PlaceCamera(c.eye, c.heading);
        velahost::ClearMessages();
        const DPoint3d before = activeCamera().eye;
        const bool result = c.primitive == 0   ? navigationEditor().MoveForward(Walk, c.a, 0.0)
                            : c.primitive == 1 ? navigationEditor().MoveSlide(Slide, c.a, c.b)
                                               : navigationEditor().MoveDolly(Dolly, c.a, c.b);
        const bool moved = activeCamera().eye.x != before.x || activeCamera().eye.y != before.y ||
                           activeCamera().eye.z != before.z;
        EXPECT_EQ(result, c.moves) << c.what;
        EXPECT_EQ(moved, c.moves) << c.what;
        EXPECT_EQ(MessagesOfType(kCollisionMessageType), c.moves ? 0 : 1) << c.what;
    }
}

TEST_F(MovementTest, WithoutCollisionOnlyTheVerticalProbeLooks) {
    navInfo().collision = false;
    PlaceCamera({kRoomWall - 0.9 * kFoot, 4500.0, kEye}, 0.0);
    for (int direction = kProbeForward; direction <= kProbeUp; ++direction) {
        const ViewState before = CaptureView(kView);
        EXPECT_EQ(navigationEditor().ProbeDistance(direction, Walk, 0.5 * kFoot, false, false), 0.0)
            << direction;
        ExpectSameView(before, CaptureView(kView));
    }
    EXPECT_TRUE(navigationEditor().MoveForward(Walk, 0.5 * kFoot, 0.0));  // nothing stops it now
    EXPECT_NEAR(navigationEditor().ProbeDistance(kProbeVertical, Walk, 0.0, true, false), kEye, 1e-6);
    EXPECT_EQ(navigationEditor().ProbeDistance(kProbeVertical, Walk, 0.0, false, false),
              0.0);  // no ceiling here
}

TEST_F(MovementTest, ProbesLeaveTheViewAsTheyFoundIt) {
    CountingMonitor monitor;
    IViewManager::GetManager().AddViewMonitor(&monitor);
    navigationEditor().monitor = &monitor;
    struct Case {
        int kind;
        bool height;
    };
    for (const Case& c :
         {Case{Centered, false}, Case{Centered, true}, Case{OffAxis, true}, Case{TwoPoint, false}}) {
        PlaceCamera({5000.0, 7000.0, kEye}, 20.0, -5.0);
        if (c.kind != Centered) {
            activeCamera().SetProjectionKind(c.kind);
            activeCamera().ApplyToView();
        }
        navInfo().height = c.height;
        Camera camera;
        camera.CopyFrom(activeCamera());
        for (int direction = kProbeForward; direction <= kProbeVertical; ++direction) {
            for (bool down : {false, true}) {
                const ViewState before = CaptureView(kView);
                monitor.changes = 0;
                navigationEditor().ProbeDistance(direction, Walk, direction == kProbeVertical ? 0.0 : 300.0,
                                                 down, false);
                SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " height " << c.height
                                                  << " direction " << direction << " down " << down);
                ExpectSameView(before, CaptureView(kView));
                ExpectSameCamera(camera, activeCamera());
                EXPECT_EQ(monitor.changes, 0);  // muted while the probe works
            }
        }
    }
    // Still registered afterwards: a change by someone else reaches it.
    const DPoint3d eye{5000.0, 7000.0, 1500.0};
    xenView_setCameraParameters(&eye, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kView);
    EXPECT_EQ(monitor.changes, 1);
    IViewManager::GetManager().DropViewMonitor(&monitor);
}

TEST_F(MovementTest, AShiftedLensStillSeesTheWallAheadWithTheEyeHeightKept) {
    // An off-axis camera whose lens is shifted sideways looks straight ahead through a window off
    // the line of sight; the probe must look along the line of sight all the same.
    navInfo().height = true;
    for (double shift : {0.0, 25.0, -30.0}) {
        SCOPED_TRACE(::testing::Message() << "shift " << shift);
        const auto place = [&](const DPoint3d& eye) {
            activeCamera().SetProjectionKind(Centered);  // the window back on the line of sight
            activeCamera().ApplyToView();
            PlaceCamera(eye, 0.0);
            activeCamera().SetProjectionKind(OffAxis);
            activeCamera().SetOrientation(activeCamera().pitch, activeCamera().heading, 0.0,
                                          activeCamera().heading + shift, true);
            activeCamera().ApplyToView();
        };
        place({kRoomWall - 400.0, 4500.0, kEye});
        const ViewState before = CaptureView(kView);
        const double ahead = navigationEditor().ProbeDistance(kProbeForward, Walk, 300.0, false, false);
        ExpectSameView(before, CaptureView(kView));
        EXPECT_NEAR(ahead, 400.0, 1.0);  // a probe looks twice its step ahead

        place({7000.0, 4500.0, kEye});
        velahost::ClearMessages();
        EXPECT_LT(WalkUntilStopped(40), 40);
        EXPECT_LE(kRoomWall - activeCamera().eye.x, CollisionClearance(134.1));
        EXPECT_EQ(MessagesOfType(kCollisionMessageType), 1);
    }
}

TEST_F(MovementTest, NoStepWaitsForTheLocateIndex) {
    // The scene was indexed while it loaded; a mesh added later is indexed as it is added. A
    // navigation step never builds an index, and finds what was added.
    navInfo().height = true;
    const int built = velahost::LocateIndexBuilds();
    PlaceCamera({7000.0, 4500.0, kEye}, 0.0);
    EXPECT_TRUE(navigationEditor().KeyStep(Walk, 0));
    EXPECT_EQ(velahost::LocateIndexBuilds(), built);
    // A screen across the room 0.3 m ahead of the eye.
    const double x = activeCamera().eye.x + 300.0;
    const std::vector<DPoint3d> corners = {
        {x, 3500.0, 0.0}, {x, 5500.0, 0.0}, {x, 5500.0, 2500.0}, {x, 3500.0, 2500.0}};
    ASSERT_NE(velahost::AddTriangleMesh(corners, {0, 1, 2, 0, 2, 3}, "screen"), 0u);
    EXPECT_EQ(velahost::LocateIndexBuilds(), built + 1);
    const DPoint3d before = activeCamera().eye;
    EXPECT_FALSE(navigationEditor().KeyStep(Walk, 0));  // within a foot of the screen: refused
    EXPECT_EQ(activeCamera().eye.x, before.x);
    EXPECT_EQ(velahost::LocateIndexBuilds(), built + 1);
}

TEST_F(MovementTest, ProbeWithoutAViewportFindsNothing) {
    activeCamera().viewNumber = 5;  // a view that is not open
    EXPECT_EQ(navigationEditor().ProbeDistance(kProbeVertical, Walk, 0.0, true, false), 0.0);
    EXPECT_EQ(navigationEditor().ProbeDistance(kProbeForward, Walk, 100.0, false, false), 0.0);
}

// Eye height kept: collision off, so that only the floor and the ceiling are probed.
// The tour path curve runs along the corridor at y 7.0..7.4 m and 1.5..1.7 m up; a probe finds
// curves too, so these walks keep away from it.
class EyeHeightTest : public MovementTest {
  protected:
    void SetUp() override {
        MovementTest::SetUp();
        navInfo().collision = false;
        navInfo().height = true;
    }
};

TEST_F(EyeHeightTest, FollowsTheStairsToTheLanding) {
    // Ten steps of 0.18 m rise up from x = 14 m, 0.4 m deep, to the landing at 1.8 m, x 18..19.8 m,
    // under the stairwell roof at 4.3 m: the free height stays above the eye height all the way.
    constexpr double kRise = 180.0, kTop = 10 * kRise;
    PlaceCamera({13000.0, 9000.0, kEye}, 0.0);
    double highest = 0.0;
    int steps = 0;
    for (; steps < 60 && activeCamera().eye.x < 19000.0; ++steps) {
        const double x = activeCamera().eye.x;
        ASSERT_TRUE(navigationEditor().KeyStep(Walk, 0));
        ASSERT_GT(activeCamera().eye.x, x) << "refused at x " << x;
        const double floor = activeCamera().eye.z - kEye;
        // On a tread or the landing: a multiple of the rise.
        EXPECT_NEAR(std::remainder(floor, kRise), 0.0, 1e-6) << "at x " << activeCamera().eye.x;
        EXPECT_GE(floor, highest - 1e-6);  // never down on the way up
        highest = std::max(highest, floor);
    }
    EXPECT_LT(steps, 60);
    EXPECT_EQ(MessagesOfType(kCollisionMessageType), 0);
    EXPECT_NEAR(activeCamera().eye.z, kTop + kEye, 1e-6);  // on the landing at the top tread's height
    EXPECT_NEAR(navigationEditor().ProbeDistance(kProbeVertical, Walk, 0.0, true, false), kEye, 1e-6);
    // The stairwell roof above: the free height is well above the eye height.
    EXPECT_NEAR(navigationEditor().ProbeDistance(kProbeVertical, Walk, 0.0, false, false),
                4300.0 - kTop - kEye, 1e-6);
}

TEST_F(EyeHeightTest, FollowsTheRampToItsLanding) {
    // The ramp rises 0.5 m from x = 2 m to x = 7 m at y 8.2..9.6, onto a landing 0.5 m high at
    // x 7..8 m under the corridor ceiling at 2.6 m.
    PlaceCamera({1000.0, 8900.0, kEye}, 0.0);
    for (int i = 0; i < 60 && activeCamera().eye.x < 7500.0; ++i) {
        const double before = activeCamera().eye.x;
        ASSERT_TRUE(navigationEditor().KeyStep(Walk, 0));
        const double x = activeCamera().eye.x;
        ASSERT_GT(x, before) << "refused at x " << before;
        const double ramp = std::clamp((x - 2000.0) * 0.1, 0.0, 500.0);
        // The floor is probed within about a foot around the eye: the rise of a foot ahead.
        EXPECT_GE(activeCamera().eye.z - kEye, ramp - 1e-6) << "at x " << x;
        EXPECT_LE(activeCamera().eye.z - kEye, ramp + 0.1 * 1.2 * kFoot + 1e-6) << "at x " << x;
    }
    EXPECT_GE(activeCamera().eye.x, 7500.0);
    EXPECT_NEAR(activeCamera().eye.z, 500.0 + kEye, 1e-6);  // on the landing at the ramp's top
    EXPECT_EQ(MessagesOfType(kCollisionMessageType), 0);
}

TEST_F(EyeHeightTest, APassageLowerThanTheEyeUndoesTheStep) {
    // The passage at x 8..12 m of the corridor is 1.6 m high.
    PlaceCamera({7000.0, 6600.0, kEye}, 0.0);
    for (int i = 0; i < 20; ++i) navigationEditor().KeyStep(Walk, 0);
    EXPECT_LT(activeCamera().eye.x, 8000.0);
    EXPECT_NEAR(activeCamera().eye.z, kEye, 1e-6);
    EXPECT_GE(MessagesOfType(kCollisionMessageType), 1);
    // A turn on the spot is not undone.
    const double heading = activeCamera().heading;
    EXPECT_TRUE(navigationEditor().KeyStep(Walk, 16));
    EXPECT_NEAR(activeCamera().heading, heading + 1.5, 1e-9);
}

TEST_F(EyeHeightTest, SlideIgnoresTheVerticalPart) {
    PlaceCamera({5000.0, 6600.0, kEye}, 0.0);
    const DPoint3d before = activeCamera().eye;
    EXPECT_FALSE(navigationEditor().MoveSlide(Slide, 300.0, 0.0));
    EXPECT_EQ(activeCamera().eye.z, before.z);
    EXPECT_TRUE(navigationEditor().MoveSlide(Float, 300.0, 200.0));
    EXPECT_NEAR(activeCamera().eye.z, before.z, 1e-6);
    EXPECT_NEAR(activeCamera().eye.y, before.y - 200.0, 1e-6);  // right of +x is -y
}

TEST_F(EyeHeightTest, EyeIsPutAtTheEyeHeightAboveTheFloor) {
    PlaceCamera({5000.0, 6600.0, 2200.0}, 0.0);  // too high
    EXPECT_TRUE(navigationEditor().MoveForward(Walk, 100.0, 0.0));
    EXPECT_NEAR(activeCamera().eye.z, kEye, 1e-6);
    PlaceCamera({5000.0, 6600.0, 900.0}, 0.0);  // too low
    EXPECT_TRUE(navigationEditor().MoveDolly(Dolly, 0.0, 100.0));
    EXPECT_NEAR(activeCamera().eye.z, kEye, 1e-6);
}

}  // namespace
