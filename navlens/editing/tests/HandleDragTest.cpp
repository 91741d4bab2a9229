// Dragging the handles of the corridor camera in the plan view (top view, 60 design units per
// pixel; the corridor camera looks along +x at the height 1700).
#include <cmath>

#include "EditingSession.h"
#include "camera/VectorOps.h"
#include "state/GuiItemsData.h"
#include "velahost/XenState.h"
#include "velahost/XenView.h"

using namespace navlens_vec;

namespace {

class HandleDragTest : public EditingSession {
  protected:
    void SetUp() override {
        EditingSession::SetUp();
        EditView(kCorridor);
        SetClip(kCorridor, 2000.0, 15000.0);  // front clip handle at x 3500, back clip at x 16500
        start.CopyFrom(activeCamera());
    }
    // Presses on handle h in the plan view and moves the cursor by (dx, dy) pixels; returns the
    // design point under the cursor at the height of the handle (where the drag puts it).
    DPoint3d Drag(int h, int dx, int dy) {
        auto [x, y] = Pixel(kPlan, HandlePoint(h));
        velahost::DataButton(kPlan, x, y, 0);
        EXPECT_EQ(handleEditor().dragging, 1) << "handle " << h;
        EXPECT_EQ(handleEditor().dragHandle, h);
        DPoint3d at = HandlePoint(h);
        velahost::Motion(kPlan, x + dx, y + dy, 0);
        return DPoint3d{statedataP->currentPoint.x, statedataP->currentPoint.y, at.z};
    }
    DPoint3d ViewEye() {
        DPoint3d eye{};
        xenView_getCameraParameters(&eye, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kCorridor);
        return eye;
    }
    Camera start;
};

TEST_F(HandleDragTest, EachPointHandleMovesWhatItStandsFor) {
    struct Case {
        int handle;
        int dx, dy;
    };
    for (const Case& c : {Case{Eye, -10, 12}, Case{Focus, 15, -8}, Case{Middle, 6, 10}}) {
        const DPoint3d p = Drag(c.handle, c.dx, c.dy);
        const Camera& a = activeCamera();
        const DPoint3d middle = Offset(a.eye, Diff(a.focus, a.eye), 0.5);
        switch (c.handle) {
            case Eye:
                EXPECT_NEAR(Distance(a.eye, p), 0.0, 1e-6);
                EXPECT_NEAR(Distance(a.focus, start.focus), 0.0, 1e-6);
                break;
            case Focus:
                EXPECT_NEAR(Distance(a.focus, p), 0.0, 1e-6);
                EXPECT_NEAR(Distance(a.eye, start.eye), 0.0, 1e-6);
                EXPECT_NEAR(
                    Length(Add(Diff(a.shiftPoint, a.focus), Neg(Diff(start.shiftPoint, start.focus)))), 0.0,
                    1e-6)
                    << "the shift point travels with the focus";
                break;
            case Middle:
                EXPECT_NEAR(Distance(middle, p), 0.0, 1e-6);
                EXPECT_NEAR(Distance(a.eye, a.focus), Distance(start.eye, start.focus), 1e-6);
                break;
        }
        // Every step starts again from the press: a second motion to the same place gives the same.
        Camera first;
        first.CopyFrom(activeCamera());
        velahost::Motion(kPlan, 300, 40, 0);
        auto [x, y] = Pixel(kPlan, c.handle == Eye ? first.eye : c.handle == Focus ? first.focus : middle);
        velahost::Motion(kPlan, x, y, 0);
        EXPECT_NEAR(Distance(activeCamera().eye, first.eye), 0.0, 1e-6) << "handle " << c.handle;
        EXPECT_NEAR(Distance(activeCamera().focus, first.focus), 0.0, 1e-6) << "handle " << c.handle;
        // Live update: the camera view follows each step.
        EXPECT_NEAR(Distance(ViewEye(), activeCamera().eye), 0.0, 1e-6);
        velahost::ResetButton(kPlan, x, y, 0);
        EXPECT_EQ(handleEditor().dragging, 0);
        EXPECT_TRUE(Equal(activeCamera().eye, start.eye) && Equal(activeCamera().focus, start.focus))
            << "reset restores the start camera exactly";
    }
}

TEST_F(HandleDragTest, ShiftPointMovesAloneAndWindowCornerSetsTheLensAngleWithinItsLimits) {
    activeCamera().projectionKind = OffAxis;
    activeCamera().shiftPoint = Offset(activeCamera().focus, Vec(0, 1, 0), 1000.0);
    start.CopyFrom(activeCamera());
    const DPoint3d p = Drag(ShiftPoint, 10, 0);
    EXPECT_NEAR(Distance(activeCamera().shiftPoint, p), 0.0, 1e-6);
    EXPECT_TRUE(Equal(activeCamera().eye, start.eye));
    EXPECT_TRUE(Equal(activeCamera().focus, start.focus));
    velahost::ResetButton(kPlan, 5, 5, 0);
    activeCamera().projectionKind = Centered;

    struct Case {
        int dx, dy;
    };
    for (const Case& c : {Case{-20, 0}, Case{0, 0}, Case{150, 0}}) {
        Drag(WindowCorner, c.dx, c.dy);
        const double expected = std::clamp(
            2.0 * std::atan2(activeCamera().halfWidth, Distance(activeCamera().eye, activeCamera().focus)) *
                kDegPerRad,
            0.01, 170.0);
        EXPECT_NEAR(activeCamera().lensAngle, expected, 1e-6) << c.dx;
        EXPECT_GE(activeCamera().lensAngle, 0.01);
        EXPECT_LE(activeCamera().lensAngle, 170.0);
        velahost::ResetButton(kPlan, 5, 5, 0);
        EXPECT_NEAR(activeCamera().lensAngle, start.lensAngle, 1e-12);
    }
}

TEST_F(HandleDragTest, ClipDistancesAreMeasuredAlongTheViewAxisAndRefusedOutsideTheirLimits) {
    // The camera looks along +x from x 1500; the target is 8500 ahead; front 2000, back 15000.
    struct Case {
        int handle;
        DPoint3d to;
        double back;  // back distance before the drag
        bool accepted;
        double distance;  // along the axis, when accepted
        const char* message;
    };
    const Case cases[] = {
        {FrontClip, {5000, 7200, 1700}, 15000, true, 3500, nullptr},
        {FrontClip, {5000, 10200, 1700}, 15000, true, 3500, nullptr},  // beside the axis: its foot counts
        {FrontClip, {11000, 7200, 1700}, 15000, false, 0, "Front clip distance refused"},  // beyond the
                                                                                           // target
        {FrontClip, {1000, 7200, 1700}, 15000, false, 0, "Front clip distance refused"},   // behind the eye
        {FrontClip, {1540, 7200, 1700}, 50000, false, 0, "Front clip distance refused"},   // back > 1000 x 40
        {BackClip, {20000, 7200, 1700}, 15000, true, 18500, nullptr},
        {BackClip, {20000, 4200, 1700}, 15000, true, 18500, nullptr},
        {BackClip, {5000, 7200, 1700}, 15000, false, 0, "Back clip distance refused"},  // before the target
    };
    for (const Case& c : cases) {
        SetClip(kCorridor, 2000.0, c.back);
        start.CopyFrom(activeCamera());
        auto [x, y] = Pixel(kPlan, HandlePoint(c.handle));
        velahost::DataButton(kPlan, x, y, 0);
        ASSERT_EQ(handleEditor().dragHandle, c.handle);
        velahost::ClearMessages();
        auto [tx, ty] = Pixel(kPlan, c.to);
        velahost::Motion(kPlan, tx, ty, 0);
        // The cursor lands on a pixel: the distance is that of the pixel's foot on the axis.
        const double along = statedataP->currentPoint.x - start.eye.x;
        const double value =
            c.handle == FrontClip ? activeCamera().frontDistance : activeCamera().backDistance;
        const double startValue = c.handle == FrontClip ? start.frontDistance : start.backDistance;
        if (c.accepted) {
            EXPECT_NEAR(value, along, 1e-6) << c.to.x << ", " << c.to.y;
            EXPECT_NEAR(along, c.distance, 60.0);
        } else {
            EXPECT_EQ(value, startValue) << c.to.x << ", " << c.to.y;
            EXPECT_EQ(CountMessages("error", c.message), 1) << c.to.x << ", " << c.to.y;
        }
        velahost::ResetButton(kPlan, tx, ty, 0);
    }
}

TEST_F(HandleDragTest, ATentativePointIsTakenAsItIsWithoutProjectionOntoTheHandlesPlane) {
    Drag(Eye, 0, 0);
    ASSERT_EQ(velahost::Tentative(kOblique, 120, 200), XEN_SUCCESS);
    DPoint3d snapped{};
    ASSERT_EQ(xenSnap_getPoint(&snapped), XEN_SUCCESS);
    ASSERT_GT(std::fabs(snapped.z - 1700.0), 100.0);
    velahost::Motion(kPlan, 70, 150, 0);
    EXPECT_NEAR(Distance(activeCamera().eye, snapped), 0.0, 1e-6);
    velahost::ResetButton(kPlan, 70, 150, 0);
    EXPECT_TRUE(Equal(activeCamera().eye, start.eye));
}

TEST_F(HandleDragTest, WithoutLiveUpdateOnlyTheOtherViewsFollowUntilTheDragEnds) {
    SetFlags(0);
    handleEditor().liveUpdate = 0;
    const DPoint3d p = Drag(Eye, 0, 20);
    EXPECT_NEAR(Distance(activeCamera().eye, p), 0.0, 1e-6);
    EXPECT_NEAR(Distance(ViewEye(), start.eye), 0.0, 1e-6)
        << "the camera view keeps its camera during the drag";
    auto [x, y] = Pixel(kPlan, p);
    velahost::DataButton(kPlan, x, y, 0);  // the second press ends the drag
    EXPECT_EQ(handleEditor().dragging, 0);
    EXPECT_NEAR(Distance(ViewEye(), p), 0.0, 1e-6);
}

// A corridor camera looking at x 4500, so that its rings (radius 3000) lie inside the plan view.
void ShortenCamera(Camera* start) {
    const DPoint3d target{4500.0, 7200.0, 1700.0};
    ASSERT_EQ(xenView_setCameraParameters(nullptr, &target, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, 2),
              XEN_SUCCESS);
    ASSERT_EQ(activeCamera().ReadFromView(2), 0);
    start->CopyFrom(activeCamera());
}

TEST_F(HandleDragTest, HeadingRingTurnsTheCameraAndItsSweepWrapsPastHalfARevolution) {
    ShortenCamera(&start);
    // In the plan view the heading ring is the circle about the eye; the drag starts at its
    // right-hand point (-y) and the cursor goes round counter-clockwise seen from above.
    const double r = Distance(start.eye, start.focus);
    auto onRing = [&](double degrees) {
        const double a = (degrees - 90.0) * kRadPerDeg;  // 0 degrees: the right-hand point
        return DPoint3d{start.eye.x + r * std::cos(a), start.eye.y + r * std::sin(a), start.eye.z};
    };
    auto [x, y] = Pixel(kPlan, onRing(0));
    velahost::Motion(kPlan, x, y, 0);
    ASSERT_EQ(handleEditor().hoveredHandle, HeadingRing);
    velahost::DataButton(kPlan, x, y, 0);
    ASSERT_EQ(handleEditor().dragHandle, HeadingRing);
    const double startHeading = start.heading;

    struct Step {
        double at;     // degrees round the ring
        double sweep;  // expected feedback sweep, degrees
    };
    // Below a radian of combined sweep the direction may change freely; beyond it the arc keeps
    // growing past half a revolution.
    const Step steps[] = {{10, 10},   {-10, -10}, {45, 45},   {90, 90}, {170, 170},
                          {190, 190}, {260, 260}, {-20, 340}, {20, 20}};
    for (const Step& s : steps) {
        auto [sx, sy] = Pixel(kPlan, onRing(s.at));
        velahost::Motion(kPlan, sx, sy, 0);
        EXPECT_NEAR(handleEditor().ringSweep * kDegPerRad, s.sweep, 2.0) << "at " << s.at;
        // The camera turns by the signed angle (within +-180) and keeps its eye.
        double turned = std::remainder(activeCamera().heading - startHeading, 360.0);
        EXPECT_NEAR(turned, std::remainder(s.at, 360.0), 2.0) << "at " << s.at;
        EXPECT_NEAR(Distance(activeCamera().eye, start.eye), 0.0, 1e-6);
        EXPECT_NEAR(Distance(activeCamera().eye, activeCamera().focus), r, 1e-6);
        EXPECT_NEAR(Distance(handleEditor().ringDragPoint, start.eye), r, 1e-6);
    }
    // The forward direction follows the drag point round the ring.
    auto [fx, fy] = Pixel(kPlan, onRing(90));
    velahost::Motion(kPlan, fx, fy, 0);
    const DVec3d forward = activeCamera().GetForwardDirection();
    const DVec3d towards = Unit(Diff(onRing(180), start.eye));  // turned as far as the drag point
    EXPECT_GT(Dot(forward, towards), 0.999);
    velahost::ResetButton(kPlan, fx, fy, 0);
    EXPECT_EQ(handleEditor().ringSweep, 0.0);
    EXPECT_TRUE(Equal(activeCamera().focus, start.focus));
}

TEST_F(HandleDragTest, RingDragAboutTheFocusSwingsTheEye) {
    ShortenCamera(&start);
    SetFlags(GuiFlags::kRotateAboutFocus);
    const double r = Distance(start.eye, start.focus);
    auto onRing = [&](double degrees) {  // the heading ring about the focus; 0: its left-hand point
        const double a = (degrees + 90.0) * kRadPerDeg;
        return DPoint3d{start.focus.x + r * std::cos(a), start.focus.y + r * std::sin(a), start.focus.z};
    };
    auto [x, y] = Pixel(kPlan, onRing(0));
    velahost::Motion(kPlan, x, y, 0);
    ASSERT_EQ(handleEditor().hoveredHandle, HeadingRing);
    velahost::DataButton(kPlan, x, y, 0);
    auto [tx, ty] = Pixel(kPlan, onRing(30));
    velahost::Motion(kPlan, tx, ty, 0);
    EXPECT_NEAR(Distance(activeCamera().focus, start.focus), 0.0, 1e-6);
    EXPECT_GT(Distance(activeCamera().eye, start.eye), 1000.0);
    EXPECT_NEAR(Distance(activeCamera().eye, activeCamera().focus), r, 1e-6);
}

}  // namespace
