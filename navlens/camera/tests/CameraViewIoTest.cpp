// Reading a camera from a real view of the stand-in host and writing it back.
#include <cmath>
#include <string>

#include "camera/Camera.h"
#include "camera/tests/HostViewsFixture.h"
#include "velahost/XenState.h"

namespace {

using CameraViewIoTest = HostViewsFixture;

// Sets a host view to a known eye, target, up vector and window, lets a Camera read it, and
// compares the projection kind, focus, angles and clip values it derives. The later tests edit
// that camera and write it back with ApplyToView, then read the host again, so a value lost on
// either path shows up as a difference. ReadFromView returns 0 on success, and the tests assert
// this first because the derived fields depend on it.
const DVec3d kZ{0, 0, 1};

TEST_F(CameraViewIoTest, ProjectionKindFromTheWindowAndTheAxis) {
    struct Case {
        const char* name;
        DPoint3d target;
        DRange2d window;
        int kind;
    };
    // The target plane is 10 away and the window centre decides the kind. In the first row the
    // centre lies at (-1.005 + 0.995) / 2 = -0.005, small against the half width of 1, and still
    // counts as centred; 0.1 in the third row does not. A purely vertical shift gives TwoPoint
    // only with a level axis: a rise of 0.01 over 10 is already enough for OffAxis.
    const Case cases[] = {
        {"centred within 1 % in x", {10, 0, 0}, {{-1.005, -1}, {0.995, 1}}, Centered},
        {"centred within 1 % in y", {10, 0, 0}, {{-1, -1.005}, {1, 0.995}}, Centered},
        {"shifted 10 % in x", {10, 0, 0}, {{-0.9, -1}, {1.1, 1}}, OffAxis},
        {"level axis, shifted up", {10, 0, 0}, {{-1, -0.5}, {1, 1.5}}, TwoPoint},
        {"axis tilted by 0.001, shifted up", {10, 0, 0.01}, {{-1, -0.5}, {1, 1.5}}, OffAxis},
    };
    for (const Case& c : cases) {
        SetPerspective(0, {0, 0, 0}, c.target, kZ, c.window, 1, 100);
        Camera camera;
        ASSERT_EQ(camera.ReadFromView(0), 0) << c.name;
        EXPECT_EQ(camera.projectionKind, c.kind) << c.name;
        EXPECT_EQ(camera.viewNumber, 0);
        EXPECT_NEAR(camera.halfWidth, 1.0, 1e-9) << c.name;
    }
}

TEST_F(CameraViewIoTest, FocusIsTheWindowCentreOnTheTargetPlane) {
    SetPerspective(0, {0, 0, 0}, {10, 0, 0}, kZ, {{-1, -0.5}, {1, 1.5}}, 1, 100);
    Camera c;
    ASSERT_EQ(c.ReadFromView(0), 0);
    ASSERT_EQ(c.projectionKind, TwoPoint);
    ExpectNear(c.focus, {10, 0, 0.5}, 1e-9, "focus");
    // Pitch follows the line from the eye to the focus, not the level axis to the target: atan(0.5
    // / 10) is about 2.86 degrees.
    EXPECT_NEAR(c.pitch, std::atan2(0.5, 10) * 180 / M_PI, 1e-9);
    // Clip fractions are relative to the target distance of 10; the distance to the focus, about
    // 10.0125, would miss the tolerance.
    EXPECT_NEAR(c.frontFraction, 0.1, 1e-12);
    EXPECT_NEAR(c.backFraction, 10, 1e-12);

    // Off-axis to the left (+y) and up: the shift point lies on the optical axis behind the focus.
    SetPerspective(0, {0, 0, 0}, {10, 0, 0}, kZ, {{-3, 0}, {-1, 2}}, 1, 100);
    ASSERT_EQ(c.ReadFromView(0), 0);
    ASSERT_EQ(c.projectionKind, OffAxis);
    // Looking along +x with z up, window x runs towards -y, so the window centre (-2, 1) lands at
    // y = 2, z = 1.
    ExpectNear(c.focus, {10, 2, 1}, 1e-9, "off-axis focus");
    double half = std::sqrt(100 + 4 + 1) * 0.5;
    ExpectNear(c.shiftPoint, {10 + half, 2, 1}, 1e-9, "shift point");
}

TEST_F(CameraViewIoTest, StraightDownAndStraightUp) {
    struct Case {
        const char* name;
        DPoint3d eye, target;
        DVec3d up;
        double pitch, heading, roll;
    };
    // A vertical axis has no heading of its own, so it comes from the up vector: +y gives 90, -x
    // 180, -y 270. Looking up with the same +y keeps heading 90 but has roll 180.
    const Case cases[] = {
        {"down, up along +y", {0, 0, 10}, {0, 0, 0}, {0, 1, 0}, -90, 90, 0},
        {"down, up along -x", {0, 0, 10}, {0, 0, 0}, {-1, 0, 0}, -90, 180, 0},
        {"down, up along -y", {5, 5, 10}, {5, 5, 0}, {0, -1, 0}, -90, 270, 0},
        {"up, up along +y", {0, 0, 0}, {0, 0, 10}, {0, 1, 0}, 90, 90, 180},
    };
    for (const Case& t : cases) {
        SetPerspective(1, t.eye, t.target, t.up, {{-2, -2}, {2, 2}}, 1, 30);
        Camera c;
        ASSERT_EQ(c.ReadFromView(1), 0) << t.name;
        EXPECT_EQ(c.projectionKind, Centered);
        EXPECT_NEAR(c.pitch, t.pitch, 1e-9) << t.name;
        EXPECT_NEAR(c.heading, t.heading, 1e-9) << t.name;
        EXPECT_NEAR(c.roll, t.roll, 1e-9) << t.name;
        // The angles rebuild the same up vector.
        DVec3d up = c.up;
        // The up vector is copied first because this call recomputes the camera's own from its
        // angles.
        c.UpdateUpVector();
        ExpectNear(c.up, up, 1e-9, t.name);
    }
}

TEST_F(CameraViewIoTest, FailuresReturnTheHostErrorAndKeepTheViewNumber) {
    SetPerspective(2, {0, 0, 0}, {10, 0, 0}, kZ, {{-1, -1}, {1, 1}}, 1, 100);
    // The camera is set while view 2 is still open, so only the closed state can make its read
    // fail; 8, -1 and 9 are outside the range of views.
    ASSERT_EQ(xenView_turnOff(2), XEN_SUCCESS);
    for (int view : {8, -1, 9, 2}) {
        Camera c;
        EXPECT_EQ(c.ReadFromView(view), 0x8000) << view;
        EXPECT_EQ(c.viewNumber, view);
    }
}

// A camera read from a view, changed, written back and read again has the changed values.
TEST_F(CameraViewIoTest, RoundTripsForAllProjectionKinds) {
    struct Case {
        const char* name;
        bool cameraOn;
        bool lookDown;
        DRange2d window;
        int kind;
        double pitchDelta, roll;
    };
    // The perspective windows differ only in their centres, (0, 0), (2, 2) and (0, 2); each has
    // half sizes 4 and 3. The two-point row keeps its pitch because that kind needs a level axis.
    const Case cases[] = {
        {"centred", true, false, {{-4, -3}, {4, 3}}, Centered, 10, 0},
        {"centred rolled", true, false, {{-4, -3}, {4, 3}}, Centered, 10, 25},
        {"centred looking down", true, true, {{-4, -3}, {4, 3}}, Centered, 0, 0},
        {"off-axis", true, false, {{-2, -1}, {6, 5}}, OffAxis, 10, 0},
        {"two-point", true, false, {{-4, -1}, {4, 5}}, TwoPoint, 0, 0},
        {"parallel", false, false, {{-8, -6}, {8, 6}}, Parallel, 10, 0},
        {"parallel rolled", false, false, {{-8, -6}, {8, 6}}, Parallel, 10, 25},
        {"parallel looking down", false, true, {{-8, -6}, {8, 6}}, Parallel, 0, 0},
    };
    for (const Case& t : cases) {
        const DPoint3d eye = t.lookDown ? DPoint3d{3, 3, 25} : DPoint3d{-20, 3, 5};
        const DPoint3d target = t.lookDown ? DPoint3d{3, 3, 5} : DPoint3d{0, 3, 5};
        const DVec3d up = t.lookDown ? DVec3d{0, 1, 0} : kZ;
        if (t.cameraOn)
            SetPerspective(3, eye, target, up, t.window, 2, 60);
        else
            SetParallel(3, eye, target, up, t.window, 2, 60);
        Camera c;
        ASSERT_EQ(c.ReadFromView(3), 0) << t.name;
        ASSERT_EQ(c.projectionKind, t.kind) << t.name;

        c.Move(2, 1, 0.5, 15, t.pitchDelta, true, false);
        if (t.roll != 0) c.SetRoll(t.roll);
        if (t.kind != Parallel) c.SetLensAngle(50);
        c.frontFraction = 0.2;
        // Turns the new fraction into a distance before the write; otherwise frontDistance would
        // still belong to the old fraction.
        c.UpdateClipDistances();
        c.ApplyToView();

        Camera back;
        ASSERT_EQ(back.ReadFromView(3), 0) << t.name;
        EXPECT_EQ(back.projectionKind, t.kind) << t.name;
        ExpectNear(back.eye, c.eye, 1e-7, std::string(t.name) + " eye");
        // A parallel camera turns about its eye without moving its target; its view's target is
        // the focus.
        ExpectNear(back.target, t.kind == Parallel ? c.focus : c.target, 1e-7,
                   std::string(t.name) + " target");
        ExpectNear(back.focus, c.focus, 1e-7, std::string(t.name) + " focus");
        ExpectNear(back.up, c.up, 1e-9, std::string(t.name) + " up");
        EXPECT_NEAR(back.lensAngle, c.lensAngle, 1e-7) << t.name;
        EXPECT_NEAR(back.halfWidth, c.halfWidth, 1e-7) << t.name;
        EXPECT_NEAR(back.halfHeight, c.halfHeight, 1e-7) << t.name;
        EXPECT_NEAR(back.frontDistance, c.frontDistance, 1e-7) << t.name;
        EXPECT_NEAR(back.backDistance, c.backDistance, 1e-7) << t.name;
        EXPECT_NEAR(back.heading, c.heading, 1e-7) << t.name;
        EXPECT_NEAR(back.pitch, c.pitch, 1e-7) << t.name;
        EXPECT_NEAR(back.roll, c.roll, 1e-7) << t.name;
    }
}

TEST_F(CameraViewIoTest, ApplyToViewOpensAClosedViewAndKeepsViewUndo) {
    ASSERT_EQ(xenView_turnOn(4), XEN_SUCCESS);
    SetPerspective(4, {0, 0, 0}, {10, 0, 0}, kZ, {{-1, -1}, {1, 1}}, 1, 100);
    Camera c;
    ASSERT_EQ(c.ReadFromView(4), 0);
    ASSERT_EQ(xenView_turnOff(4), XEN_SUCCESS);
    // The call returns the former setting, so this one saves it, and the matching call below both
    // restores it and reports whether ApplyToView left undo on.
    int before = xenUndo_setViewUndoActive(4, 1);
    c.Move(5, 0, 0, 0, 0, true, false);
    c.ApplyToView();
    EXPECT_TRUE(xenView_isActive(4));
    EXPECT_EQ(xenUndo_setViewUndoActive(4, before), 1) << "view undo is back on";
    DPoint3d eye;
    xenView_getCameraParameters(&eye, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 4);
    ExpectNear(eye, {5, 0, 0}, 1e-9, "eye");

    Camera invalid;
    invalid.eye = {100, 100, 100};
    invalid.ApplyToView();  // view 8: nothing
    xenView_getCameraParameters(&eye, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 4);
    ExpectNear(eye, {5, 0, 0}, 1e-9, "eye");
}

TEST_F(CameraViewIoTest, UpdateWindowFromLens) {
    SetPerspective(0, {0, 0, 0}, {10, 0, 0}, kZ, {{-4, -2}, {4, 2}}, 1, 100);
    Camera c;
    ASSERT_EQ(c.ReadFromView(0), 0);
    // At distance 10 a lens angle of 90 gives a half width of 10 * tan(45) = 10, and the half
    // height keeps the 4 : 2 proportion, giving 5.
    c.lensAngle = 90;
    c.UpdateWindowFromLens();
    EXPECT_NEAR(c.halfWidth, 10, 1e-9);
    EXPECT_NEAR(c.halfHeight, 5, 1e-9);
    c.projectionKind = Parallel;
    // In a perspective view 10 degrees would shrink the half width to about 0.87; a parallel
    // window ignores the lens.
    c.lensAngle = 10;
    c.UpdateWindowFromLens();
    EXPECT_NEAR(c.halfWidth, 10, 1e-9);
}

}  // namespace
