// Camera operations on cameras built by hand: orientation, moves, pitch limits, window, clip
// distances, handles, and a seeded random walk that checks the camera's invariants.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "camera/Camera.h"
#include "camera/ViewGeometry.h"

namespace {

constexpr double kTol = 1e-9;

void ExpectPoint(const _dPoint3d& p, double x, double y, double z, const char* what = "") {
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
    EXPECT_NEAR(p.z, z, 1e-9) << what;
}

double Distance(const _dPoint3d& a, const _dPoint3d& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// A camera at the origin looking along +x at a focus 10 away, set up through the operations.
Camera LevelCamera(int kind, double pitch = 0.0, double heading = 0.0) {
    Camera c;
    c.viewNumber = 0;
    c.projectionKind = kind;
    c.eye = {0, 0, 0};
    // Sets the eye-focus distance to 10, which SetOrientation keeps while it turns the focus about
    // the eye.
    c.focus = c.target = c.shiftPoint = {10, 0, 0};
    c.halfWidth = 4;
    c.halfHeight = 3;
    c.frontFraction = 0.1;
    c.backFraction = 2.0;
    // Comes last because the window and clip distances are derived from the half sizes and
    // fractions set above. A two-point camera gets a level shift axis; for the other kinds the
    // axis follows the view.
    c.SetOrientation(pitch, heading, kind == TwoPoint ? 0.0 : pitch, heading, true);
    return c;
}

// Each member is first moved away from its reset value where that matters, so that the checks show
// Reset writing it.
TEST(Camera, ResetValues) {
    Camera c;
    c.eye = {5, 5, 5};
    c.viewNumber = 3;
    c.projectionKind = OffAxis;
    c.frontDistance = 7;
    c.showClipPlanes = true;
    c.Reset();
    ExpectPoint(c.eye, 0, 0, 0);
    ExpectPoint(c.target, 1, 0, 0);
    ExpectPoint(c.focus, 1, 0, 0);
    ExpectPoint(c.shiftPoint, 1, 0, 0);
    EXPECT_EQ(c.up.z, 1.0);
    EXPECT_EQ(c.window.low.x, -1.0);
    EXPECT_EQ(c.window.high.y, 1.0);
    EXPECT_EQ(c.halfWidth, 1.0);
    // One past the last view number, which is what makes the reset camera invalid.
    EXPECT_EQ(c.viewNumber, 8);
    EXPECT_FALSE(c.IsValid());
    EXPECT_EQ(c.projectionKind, Centered);
    EXPECT_FALSE(c.showClipPlanes);
    EXPECT_TRUE(c.showShiftLine);
    EXPECT_EQ(c.frontDistance, 7.0) << "Reset leaves the clip members";
    // The starting 0 therefore comes from construction, while Reset keeps a front distance that
    // was set later.
    EXPECT_EQ(Camera().frontDistance, 0.0);
}

// With eye and focus at one point there is no distance to keep, so SetOrientation falls back to 1.
// Heading 90 is +y: the focus goes to y = 3 when the eye is kept, otherwise the eye goes back to y
// = 1.
TEST(Camera, SetOrientationOnACameraWhoseEyeIsItsFocus) {
    for (bool keepEye : {true, false}) {
        Camera c;
        c.viewNumber = 0;
        c.eye = c.focus = {1, 2, 3};
        c.SetOrientation(0.0, 90.0, 0.0, 90.0, keepEye);
        if (keepEye) {
            ExpectPoint(c.focus, 1, 3, 3);
            ExpectPoint(c.eye, 1, 2, 3);
        } else {
            ExpectPoint(c.eye, 1, 1, 3);
            ExpectPoint(c.focus, 1, 2, 3);
        }
        EXPECT_NEAR(Distance(c.eye, c.focus), 1.0, kTol);
    }
}

// The view angles run from eye to focus: (0, 10, 10) gives heading 90 and pitch 45. The shift
// angles run from focus to shift point: (-1, 0, 0) gives heading 180 and pitch 0. A two-point
// camera takes the view heading and a level pitch instead.
TEST(Camera, UpdateAnglesOfPointsAndShiftPoint) {
    Camera c;
    c.eye = {0, 0, 0};
    c.focus = {0, 10, 10};
    c.projectionKind = OffAxis;
    c.shiftPoint = {-1, 10, 10};
    c.UpdateAngles();
    EXPECT_NEAR(c.heading, 90.0, kTol);
    EXPECT_NEAR(c.pitch, 45.0, kTol);
    EXPECT_NEAR(c.shiftHeading, 180.0, kTol);
    EXPECT_NEAR(c.shiftPitch, 0.0, kTol);
    c.projectionKind = TwoPoint;
    c.UpdateAngles();
    EXPECT_NEAR(c.shiftHeading, 90.0, kTol);
    EXPECT_EQ(c.shiftPitch, 0.0);
    c.focus = {0, 0, -10};  // straight down: only the pitch
    // A stale heading set on purpose: a vertical view has no heading, and UpdateAngles must write
    // 0 rather than keep 33.
    c.heading = 33;
    c.UpdateAngles();
    EXPECT_EQ(c.pitch, -90.0);
    EXPECT_EQ(c.heading, 0.0);
}

// A round trip: SetRoll builds the up vector and RollAngle must recover the same roll from it.
// Two-point is not in the list, since switching to that kind sets the roll to 0.
TEST(Camera, UpVectorFollowsRollAndRollAngleReadsItBack) {
    for (int kind : {Centered, OffAxis, Parallel}) {
        for (double roll : {0.0, 30.0, 135.0, 300.0}) {
            Camera c = LevelCamera(kind, 20.0, 40.0);
            c.SetRoll(roll);
            double len = std::hypot(c.up.x, c.up.y, c.up.z);
            EXPECT_NEAR(len, 1.0, kTol);
            _dVec3d f{c.focus.x - c.eye.x, c.focus.y - c.eye.y, c.focus.z - c.eye.z};
            // A zero dot product with the eye-to-focus vector means that up is perpendicular to
            // the view.
            EXPECT_NEAR(c.up.x * f.x + c.up.y * f.y + c.up.z * f.z, 0.0, 1e-9) << "up is across the view";
            EXPECT_NEAR(RollAngle(nullptr, c.up, c.eye, c.focus), roll, 1e-7) << kind << " " << roll;
        }
    }
}

TEST(Camera, SetRollKeepsTheRange) {
    Camera c = LevelCamera(Centered);
    // One turn is removed or added: 370 becomes 10, and -30 becomes 330.
    c.SetRoll(370);
    EXPECT_NEAR(c.roll, 10, kTol);
    c.SetRoll(-30);
    EXPECT_NEAR(c.roll, 330, kTol);
}

// The horizontal flag drops the vertical part of a forward step without stretching the rest: 10
// forward at 60 down moves 5 in x. Looking straight down nothing horizontal would be left, so the
// flag is ignored and the camera descends by 10.
TEST(Camera, MoveHorizontalOnASteepAndAVerticalCamera) {
    struct Case {
        const char* name;
        double pitch;
        bool horizontal;
        _dPoint3d eye;  // after Move(10, 0, 0, ...)
    };
    double c60 = std::cos(60 * 3.14159265358979323846 / 180),
           s60 = std::sin(60 * 3.14159265358979323846 / 180);
    const Case cases[] = {
        {"60 down, horizontal", -60.0, true, {10 * c60, 0, 0}},
        {"60 down, along the view", -60.0, false, {10 * c60, 0, -10 * s60}},
        {"straight down, horizontal ignored", -90.0, true, {0, 0, -10}},
    };
    for (const Case& t : cases) {
        Camera c = LevelCamera(Centered, t.pitch);
        _dPoint3d focus = c.focus;
        c.Move(10, 0, 0, 0, 0, true, t.horizontal);
        ExpectPoint(c.eye, t.eye.x, t.eye.y, t.eye.z, t.name);
        // The focus shifts by the same amount as the eye, so a move changes neither direction nor
        // focus distance.
        ExpectPoint(c.focus, focus.x + t.eye.x, focus.y + t.eye.y, focus.z + t.eye.z, t.name);
    }
    // Sideways and up on a level camera looking along +y: right is +x.
    Camera c = LevelCamera(Centered, 0.0, 90.0);
    // Right is forward × up, here y × z = x, so 2 sideways lands on x and 3 up on z.
    c.Move(0, 2, 3, 0, 0, true, true);
    ExpectPoint(c.eye, 2, 0, 3);
}

// The kinds treat an excessive pitch step differently. Two-point drops the whole step, so 75 + 10
// stays at 75, while the others clamp the sum, so 80 + 20 becomes 90 and -85 - 20 becomes -90.
TEST(Camera, PitchLimits) {
    struct Case {
        int kind;
        double pitch, pitchDelta, headingDelta;
        double pitchAfter, headingAfter;
    };
    const Case cases[] = {
        {TwoPoint, 85, 0, 5, 80, 5},  // beyond the limit: set to it on the next rotation
        {TwoPoint, -85, 0, 5, -80, 5},
        {TwoPoint, 75, 10, 5, 75, 5},  // a step past +80 is dropped, the heading step applies
        {TwoPoint, -75, -10, -5, -75, -5},
        {TwoPoint, 70, 5, 0, 75, 0},
        {Centered, 80, 20, 0, 90, 0},  // other kinds stop at ±90
        {OffAxis, -85, -20, 10, -90, 10},
    };
    for (const Case& t : cases) {
        Camera c = LevelCamera(t.kind);
        // Written straight to the member, so a case can start beyond the limit; Move works from
        // this angle.
        c.pitch = t.pitch;
        c.Move(0, 0, 0, t.headingDelta, t.pitchDelta, true, false);
        EXPECT_NEAR(c.pitch, t.pitchAfter, kTol) << t.kind << " " << t.pitch << " " << t.pitchDelta;
        EXPECT_NEAR(c.heading, t.headingAfter, kTol);
    }
}

// The values contradict each other on purpose, with the back fraction below the front one and a
// front distance that fits neither. Any recalculation would change them, so finding them unchanged
// shows that the call leaves parallel cameras alone.
TEST(Camera, UpdateWindowOnAParallelCameraChangesNothing) {
    Camera c = LevelCamera(Parallel, 10, 20);
    c.target = {1, 2, 3};
    c.window = DRange2d{{-7, -8}, {9, 10}};
    c.frontFraction = 3;
    c.backFraction = 1;
    c.frontDistance = 99;
    Camera before = c;
    c.UpdateWindow();
    ExpectPoint(c.target, 1, 2, 3);
    EXPECT_EQ(c.window.low.x, -7);
    EXPECT_EQ(c.window.high.y, 10);
    EXPECT_EQ(c.frontDistance, 99);
    EXPECT_EQ(c.backFraction, 1);
}

TEST(Camera, WindowOfTheProjectionKinds) {
    // Centred: the window is centred on the target, which is the focus.
    Camera c = LevelCamera(Centered);
    EXPECT_EQ(c.window.low.x, -4);
    EXPECT_EQ(c.window.high.y, 3);
    ExpectPoint(c.target, 10, 0, 0);

    // Two-point looking 45° up: the axis stays level, the window moves up by the focus height.
    Camera t = LevelCamera(TwoPoint, 45.0);
    // At 45 degrees a focus distance of 10 splits into equal horizontal and vertical parts, about
    // 7.07 each.
    double h = 10 * std::sqrt(0.5);
    ExpectPoint(t.focus, h, 0, h);
    ExpectPoint(t.target, h, 0, 0);
    EXPECT_NEAR(t.window.low.x, -4, kTol);
    EXPECT_NEAR(t.window.high.x, 4, kTol);
    // The window is measured from the level axis, so its centre sits 7.07 up and it spans about
    // 4.07 to 10.07.
    EXPECT_NEAR(t.window.low.y, h - 3, kTol);
    EXPECT_NEAR(t.window.high.y, h + 3, kTol);
    EXPECT_NEAR(t.up.z, 1.0, kTol);
    // Clip distances scale with the eye-target distance, 7.07 here, and not with the focus
    // distance of 10.
    EXPECT_NEAR(t.frontDistance, 0.1 * h, kTol);
}

TEST(Camera, OffAxisWindowIsShiftedFromTheShiftAxis) {
    Camera c = LevelCamera(OffAxis);
    // Optical axis along +x through a focus moved right and up: the window is off the axis.
    c.shiftPoint = {15, 0, 0};
    c.focus = {10, -2, 1};
    c.shiftPoint = {15, -2, 1};
    // The shift axis runs from focus to shift point, along +x. The target is where that axis,
    // started at the eye, reaches the depth of the focus. From there the focus is 2 to the right
    // (-y) and 1 up, so the window is centred on (2, 1) and its low corner is (-2, -2).
    c.UpdateWindow();
    ExpectPoint(c.target, 10, 0, 0);
    EXPECT_NEAR(c.window.low.x, 2 - 4, kTol);
    EXPECT_NEAR(c.window.low.y, 1 - 3, kTol);
}

TEST(Camera, ClipDistancesFollowTheFractions) {
    Camera c = LevelCamera(Centered);
    c.frontFraction = 0.5;
    c.backFraction = 0.25;
    c.UpdateClipDistances();
    // The back fraction is raised to the front one rather than the front lowered, so both planes
    // end up at 0.5 · 10 = 5.
    EXPECT_EQ(c.backFraction, 0.5);
    EXPECT_NEAR(c.frontDistance, 5, kTol);
    EXPECT_NEAR(c.backDistance, 5, kTol);
}

TEST(Camera, HandlePoints) {
    Camera c = LevelCamera(Centered);
    // A front plane behind the eye, to show that handle 6 stops at the eye instead of going to x =
    // -2.
    c.frontDistance = -2;
    c.backDistance = 30;
    // Handles that do not apply must leave the point untouched, and this value shows whether they
    // did. That covers 0 and 8, which are out of range, and 3, the shift point, on a camera that
    // is not off-axis.
    const _dPoint3d sentinel{-1, -1, -1};
    struct Case {
        int handle;
        _dPoint3d expected;
    };
    // Handle 4 is the midpoint between eye and focus. Handle 5 is the lower left window corner:
    // left is +y when looking along +x, hence (10, 4, -3).
    const Case cases[] = {
        {1, {0, 0, 0}}, {2, {10, 0, 0}}, {3, sentinel}, {4, {5, 0, 0}}, {5, {10, 4, -3}},
        {6, {0, 0, 0}}, {7, {30, 0, 0}}, {0, sentinel}, {8, sentinel},
    };
    for (const Case& t : cases) {
        _dPoint3d p = sentinel;
        c.GetHandlePoint(&p, t.handle);
        ExpectPoint(p, t.expected.x, t.expected.y, t.expected.z, std::to_string(t.handle).c_str());
    }
    c.frontDistance = 2;
    _dPoint3d p{};
    c.GetHandlePoint(&p, 6);
    ExpectPoint(p, 2, 0, 0);
    // A null output must be accepted without a crash.
    c.GetHandlePoint(nullptr, 1);

    Camera o = LevelCamera(OffAxis);
    o.GetHandlePoint(&p, 3);
    // On an off-axis camera handle 3 does apply, and the shift point lies 5 beyond the focus.
    ExpectPoint(p, 15, 0, 0);
}

// A round trip through the corner: it is taken from a copy with larger half sizes, and the
// original must recover 6 and 4.5 from that point alone, at several headings.
TEST(Camera, SetWindowFromCornerInvertsTheCorner) {
    for (int kind : {Centered, OffAxis, TwoPoint}) {
        for (double heading : {0.0, 37.0, 90.0}) {
            Camera c = LevelCamera(kind, kind == TwoPoint ? 30.0 : 20.0, heading);
            Camera bigger = c;
            bigger.halfWidth = 6;
            bigger.halfHeight = 4.5;
            _dPoint3d corner;
            bigger.GetWindowCorner(&corner);
            c.SetWindowFromCorner(corner);
            EXPECT_NEAR(c.halfWidth, 6, 1e-9) << kind << " " << heading;
            EXPECT_NEAR(c.halfHeight, 4.5, 1e-9);
        }
    }
    Camera c = LevelCamera(Centered);
    // Without an up vector the window has no axes to measure the corner along, so the call must
    // leave the half sizes alone.
    c.up = {0, 0, 0};
    c.SetWindowFromCorner({100, 100, 100});
    EXPECT_EQ(c.halfWidth, 4);
}

TEST(Camera, SetLensAngleKeepsTheAspect) {
    Camera c = LevelCamera(Centered);
    c.SetLensAngle(90);
    // Half of 90 degrees at distance 10 gives 10 · tan 45 = 10. The height keeps the 3 : 4 ratio
    // and becomes 7.5.
    EXPECT_NEAR(c.halfWidth, 10, kTol);
    EXPECT_NEAR(c.halfHeight, 7.5, kTol);
    EXPECT_EQ(c.lensAngle, 90);
    EXPECT_NEAR(c.window.high.x, 10, kTol);
    c.SetLensAngle(500);
    EXPECT_EQ(c.lensAngle, 170);
}

// With true the eye stays and the focus goes to x = 20, taking the shift point along at its offset
// of 5. With false the focus stays at 20 and the eye moves up to 20 - 5 = 15.
TEST(Camera, SetFocusDistanceMovesFocusOrEye) {
    Camera c = LevelCamera(OffAxis);
    c.SetFocusDistance(20, true);
    ExpectPoint(c.focus, 20, 0, 0);
    ExpectPoint(c.shiftPoint, 25, 0, 0);
    c.SetFocusDistance(5, false);
    ExpectPoint(c.eye, 15, 0, 0);
    ExpectPoint(c.focus, 20, 0, 0);
}

TEST(Camera, SetProjectionKind) {
    Camera c = LevelCamera(Centered, 30.0, 10.0);
    c.SetRoll(20);
    c.SetProjectionKind(TwoPoint);
    EXPECT_EQ(c.projectionKind, TwoPoint);
    EXPECT_EQ(c.roll, 0.0);
    EXPECT_NEAR(c.up.z, 1.0, kTol);
    // The eye is at z = 0, so a level axis puts the target at z = 0 although the focus lies above
    // it.
    EXPECT_NEAR(c.target.z, 0.0, kTol) << "the axis is level";
    c.SetProjectionKind(OffAxis);
    EXPECT_EQ(c.shiftPitch, 0.0) << "two-point to off-axis keeps the level axis";
    EXPECT_NEAR(c.target.z, 0.0, kTol);
    c.SetProjectionKind(Centered);
    ExpectPoint(c.target, c.focus.x, c.focus.y, c.focus.z);
    // A number that names no kind is ignored and the current kind stays.
    c.SetProjectionKind(9);
    EXPECT_EQ(c.projectionKind, Centered);
}

// Random sequences of operations keep up a unit vector and the clip distances the fractions of
// the eye-target distance, with back >= front.
TEST(Camera, InvariantsHoldAfterRandomOperations) {
    // The fixed seed lets a failure reported as run:step be repeated with the same standard
    // library.
    std::mt19937 rng(20261218);
    std::uniform_real_distribution<double> any(-1.0, 1.0);
    std::uniform_int_distribution<int> op(0, 8);
    for (int run = 0; run < 50; ++run) {
        // The remainder cycles the starting camera through the four projection kinds.
        Camera c = LevelCamera(run % 4);
        for (int step = 0; step < 40; ++step) {
            switch (op(rng)) {
                case 0:
                    c.Move(any(rng) * 5, any(rng) * 5, any(rng) * 5, 0, 0, true, any(rng) > 0);
                    break;
                case 1:
                    c.Move(0, 0, 0, any(rng) * 40, any(rng) * 40, any(rng) > 0, false);
                    break;
                case 2:
                    // Up to 400 in either direction, more than a full turn, so wrapping is
                    // exercised both ways.
                    c.SetRoll(any(rng) * 400);
                    break;
                case 3:
                    // Ranges from about -10 to 190, past both ends of the lens angle limits.
                    c.SetLensAngle(90 + any(rng) * 100);
                    break;
                case 4:
                    // At least 1, so the eye does not reach the focus.
                    c.SetFocusDistance(1 + std::fabs(any(rng)) * 20, any(rng) > 0);
                    break;
                case 5:
                    c.SetProjectionKind(int(std::fabs(any(rng)) * 4));
                    break;
                case 6:
                    c.frontFraction = std::fabs(any(rng)) * 2;
                    c.UpdateClipDistances();
                    break;
                case 7:
                    c.SetOrientation(any(rng) * 80, any(rng) * 180, any(rng) * 80, any(rng) * 180, true);
                    break;
                default:
                    c.Move(any(rng), 0, 0, any(rng) * 10, 0, true, true);
                    break;
            }
            ASSERT_NEAR(std::hypot(c.up.x, c.up.y, c.up.z), 1.0, 1e-9) << run << ":" << step;
            ASSERT_GE(c.backFraction, c.frontFraction);
            // UpdateWindow leaves the clip distances of a parallel camera as they are, so the tie
            // to the eye-target distance is checked for the other kinds only.
            if (c.projectionKind != Parallel) {
                double d = Distance(c.eye, c.target);
                // The tolerance grows with the distance because rounding error does too.
                ASSERT_NEAR(c.frontDistance, c.frontFraction * d, 1e-9 * (1 + d));
                ASSERT_NEAR(c.backDistance, c.backFraction * d, 1e-9 * (1 + d));
            }
            ASSERT_GE(c.roll, 0.0);
            ASSERT_LT(c.roll, 360.0);
        }
    }
}

}  // namespace
