// The host's view model through its flat calls: camera round trips, the parallel area, and the
// conversions between design and screen coordinates.
#include <gtest/gtest.h>

#include <cmath>

#include "velahost/HostSession.h"
#include "velahost/ViewManager.h"
#include "velahost/XenGeometry.h"
#include "velahost/XenView.h"

namespace {

// Writes cameras and view boxes through the host's flat calls and reads them back, in camera and
// in parallel mode. Expected values are worked out independently from eye, target, up and window,
// so the tests pin down the geometry and not just the storage. Lengths are in UORs, 1000 to the
// metre. A view's rotation takes world coordinates to view coordinates, with z pointing towards
// the viewer, so its transpose leads back to the world; several tests rely on this. Null pointers
// stand for values to leave alone when writing and for results not wanted when reading.
constexpr double kPi = 3.14159265358979323846;

class ViewModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        velahost::ResetSession();
        velahost::CreateEmptyModel(1000.0, true, true);
    }
};

// what names the compared quantity in a failure message, since the lines reported here are the
// same for all callers.
void ExpectNear(const DPoint3d& a, const DPoint3d& b, double tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_F(ViewModelTest, CameraWrittenIsReadBackWithTheCameraOnAndOff) {
    struct Case {
        bool cameraOn;
        DPoint3d eye, target;
        DVec3d up;
        double lens;
        // The window lies in the plane of the target, measured from the target along the view's x
        // and y. front and back are distances from the eye.
        DRange2d window;
        double front, back;
    };
    // The second case has a tilted view and a window that is not centred on the target; the third
    // is parallel and looks straight down, so its up must be other than z.
    const Case cases[] = {
        {true, {0, -10000, 1700}, {0, 0, 1700}, {0, 0, 1}, 1.0, {{-2000, -1500}, {2000, 1500}}, 100, 30000},
        {true,
         {5000, 5000, 9000},
         {0, 0, 0},
         {0, 0, 1},
         0.8,
         {{-1000, -500}, {3000, 2500}},
         10,
         50000},  // off axis
        {false, {0, 0, 20000}, {0, 0, 0}, {0, 1, 0}, 1.2, {{-4000, -3000}, {4000, 3000}}, 0, 40000},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(xenView_setDisplayControl(XEN_DISPLAY_CAMERA, 1, c.cameraOn), XEN_SUCCESS);
        ASSERT_EQ(xenView_setCameraParameters(&c.eye, &c.target, &c.up, &c.lens, nullptr, &c.window, &c.front,
                                              &c.back, 1),
                  XEN_SUCCESS);
        DPoint3d eye, target;
        DVec3d up;
        DRange2d window;
        double front, back, lens, focal;
        ASSERT_EQ(xenView_getCameraParameters(&eye, &target, &up, nullptr, &window, &front, &back, 1),
                  XEN_SUCCESS);
        ExpectNear(eye, c.eye, 1e-9, "eye");
        ExpectNear(target, c.target, 1e-9, "target");
        DVec3d dir, side, expectedUp;
        // The view stores up made perpendicular to the line of sight, not as it was given. side =
        // dir x up, and side x dir is the stored direction. For the second case, dir (-5000,
        // -5000, -9000) and up (0, 0, 1) give about (-0.556, -0.556, 0.618).
        xenVec_subtractPoint(&dir, &c.target, &c.eye);
        xenVec_crossProduct(&side, &dir, &c.up);
        xenVec_crossProduct(&expectedUp, &side, &dir);
        xenVec_normalize(&expectedUp, &expectedUp);
        ExpectNear({up.x, up.y, up.z}, {expectedUp.x, expectedUp.y, expectedUp.z}, 1e-12, "up");
        EXPECT_DOUBLE_EQ(window.low.x, c.window.low.x);
        EXPECT_DOUBLE_EQ(window.high.y, c.window.high.y);
        EXPECT_DOUBLE_EQ(front, c.front);
        EXPECT_DOUBLE_EQ(back, c.back);
        ASSERT_EQ(xenView_getCamera(&lens, &focal, 1), XEN_SUCCESS);
        EXPECT_DOUBLE_EQ(lens, c.lens);
        // The focal distance is not written anywhere above; it follows from eye and target, for
        // example 10000 in the first case.
        EXPECT_NEAR(focal, xenVec_distance(&c.eye, &c.target), 1e-9);
        EXPECT_EQ(IViewManager::GetManager().GetViewport(1)->IsCameraOn(), c.cameraOn);
        EXPECT_EQ(xenView_getDisplayControl(XEN_DISPLAY_CAMERA, 1), c.cameraOn ? 1 : 0);
        // The window's centre on the target plane shows at the centre of its pixel range.
        DPoint3d centre{c.target.x, c.target.y, c.target.z}, screen;
        rotMatrix r;
        xenView_getCameraParameters(nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, 1);
        // The window's centre in view axes, relative to the target. It is (0, 0) for the symmetric
        // windows and (1000, 1000) for the second case. With z at 0 the point stays in the target
        // plane, where the window is measured.
        DPoint3d local{(window.low.x + window.high.x) / 2, (window.low.y + window.high.y) / 2, 0}, world;
        // The transpose turns the offset from view axes into world axes before it is added to the
        // target.
        xenRMatrix_multiplyTransposePoint(&world, &r, &local);
        centre = {centre.x + world.x, centre.y + world.y, centre.z + world.z};
        ASSERT_EQ(xenView_pointToScreen(&screen, &centre, 1), XEN_SUCCESS);
        ScreenRect rect;
        xenWindow_contentRectGetGlobal(&rect, xenWindow_viewWindowGet(1));
        EXPECT_NEAR(screen.x, (rect.left + rect.right) / 2.0, 1e-6);
        EXPECT_NEAR(screen.y, (rect.top + rect.bottom) / 2.0, 1e-6);
    }
}

// Null arguments must keep the stored values, and a refused write must not leave half of its
// values behind.
TEST_F(ViewModelTest, PartialWritesKeepTheRestAndBadWritesChangeNothing) {
    DPoint3d eye{0, -10000, 1000}, target{0, 0, 1000};
    DVec3d up{0, 0, 1};
    DRange2d window{{-2000, -1500}, {2000, 1500}};
    double front = 100, back = 20000, lens = 1.0;
    ASSERT_EQ(xenView_setCameraParameters(&eye, &target, &up, &lens, nullptr, &window, &front, &back, 0),
              XEN_SUCCESS);
    // A probe-style write: only position, target and clip distances.
    DPoint3d probe{0, -10000, 500}, probeTarget{3000, -10000, 500};
    // These narrow the clip range to 1 .. 600; the refused front distance below depends on that.
    double f2 = 1, b2 = 600;
    ASSERT_EQ(
        xenView_setCameraParameters(&probe, &probeTarget, nullptr, nullptr, nullptr, nullptr, &f2, &b2, 0),
        XEN_SUCCESS);
    DRange2d w;
    DVec3d u;
    double f, b;
    xenView_getCameraParameters(nullptr, nullptr, &u, nullptr, &w, &f, &b, 0);
    EXPECT_DOUBLE_EQ(w.high.x, 2000);
    // The new line of sight runs along x, still perpendicular to z, so the kept up vector comes
    // back unchanged.
    EXPECT_NEAR(u.z, 1, 1e-12);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(b, 600);
    // Refused writes leave everything as it was.
    DPoint3d same = probe;
    // 700 lies behind the kept back distance of 600, so the range would be inverted.
    double badFront = 700;
    // Eye and target coincide, which leaves no viewing direction.
    EXPECT_EQ(
        xenView_setCameraParameters(&probe, &same, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0),
        XEN_ERROR);
    EXPECT_EQ(xenView_setCameraParameters(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &badFront,
                                          nullptr, 0),
              XEN_ERROR);
    // The view looks along x, so this up is parallel to the line of sight and gives no side
    // direction.
    DVec3d alongView{1, 0, 0};
    EXPECT_EQ(xenView_setCameraParameters(nullptr, nullptr, &alongView, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, 0),
              XEN_ERROR);
    DPoint3d e;
    xenView_getCameraParameters(&e, nullptr, nullptr, nullptr, nullptr, &f, nullptr, 0);
    // A tolerance of 0 asks for the very same coordinates, not just close ones.
    ExpectNear(e, probe, 0, "eye kept");
    EXPECT_EQ(f, 1);
    // Views that are not open, or out of range.
    EXPECT_EQ(xenView_getCameraParameters(&e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 6),
              XEN_ERROR);
    // View 6 exists but is closed, while 8 is out of range; both give the same error.
    EXPECT_EQ(xenView_getCameraParameters(&e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 8),
              XEN_ERROR);
    EXPECT_EQ(IViewManager::GetManager().GetViewport(6), nullptr);
    // Turning the view on is what makes GetViewport return it.
    EXPECT_EQ(xenView_turnOn(6), XEN_SUCCESS);
    EXPECT_NE(IViewManager::GetManager().GetViewport(6), nullptr);
}

TEST_F(ViewModelTest, LensAngleWithoutWindowSizesTheWindowWithItsAspect) {
    DPoint3d eye{0, -10000, 0}, target{0, 0, 0};
    DVec3d up{0, 0, 1};
    DRange2d window{{-4000, -2000}, {4000, 2000}};
    ASSERT_EQ(xenView_setCameraParameters(&eye, &target, &up, nullptr, nullptr, &window, nullptr, nullptr, 2),
              XEN_SUCCESS);
    // Eye and target are 10000 apart, so a lens of 90 degrees gives a half width of 10000. The old
    // window is 8000 x 4000, and its 2:1 shape makes the half height 5000.
    double lens = kPi / 2, scale = 1.0;
    ASSERT_EQ(
        xenView_setCameraParameters(nullptr, nullptr, nullptr, &lens, &scale, nullptr, nullptr, nullptr, 2),
        XEN_SUCCESS);
    DRange2d w;
    xenView_getCameraParameters(nullptr, nullptr, nullptr, nullptr, &w, nullptr, nullptr, 2);
    EXPECT_NEAR(w.high.x, 10000, 1e-6);  // tan(45 degrees) * 10000
    EXPECT_NEAR(w.high.y, 5000, 1e-6);
}

// Builds a view box the way a caller with only an eye, a focus and half sizes would, then derives
// eye and focus back from the stored box.
TEST_F(ViewModelTest, SetAreaBuildsTheParallelBoxAroundTheRawCamera) {
    // A parallel camera looking along +y: eye, focus 10 m ahead, half sizes 2 m x 1.5 m, clip 0.5 .. 20 m.
    const double hw = 2000, hh = 1500, front = 500, back = 20000;
    // The worked numbers below follow from these: eye and focus are 10000 apart, and the view
    // looks along y.
    DPoint3d eye{1000, -10000, 1500}, focus{1000, 0, 1500};
    DVec3d right{1, 0, 0}, up{0, 0, 1}, d{0, 1, 0};
    // Goes from base by sr to the right, su up and sd along the line of sight.
    auto at = [&](const DPoint3d& base, double sr, double su, double sd) {
        return DPoint3d{base.x + right.x * sr + up.x * su + d.x * sd,
                        base.y + right.y * sr + up.y * su + d.y * sd,
                        base.z + right.z * sr + up.z * su + d.z * sd};
    };
    // Lower left, lower right and upper left corner in the plane of the eye: (-1000, -10000, 0),
    // (3000, -10000, 0) and (-1000, -10000, 3000). They fix the x and y axes of the view.
    DPoint3d e0 = at(eye, -hw, -hh, 0), e1 = at(eye, hw, -hh, 0), e3 = at(eye, -hw, hh, 0);
    rotMatrix m;
    ASSERT_EQ(xenRMatrix_from3Points(&m, &e0, &e1, &e3), XEN_SUCCESS);
    // The corners give the axes of the view in world terms. The view calls take the opposite
    // direction, world to view, so the matrix is inverted in place.
    ASSERT_EQ(xenRMatrix_invert(&m, &m), XEN_SUCCESS);
    // Comes to (-1000, 10000, 0). View z points at the viewer, so the box grows from the back
    // plane forwards.
    DPoint3d origin = at(eye, -hw, -hh, back);  // the low corner on the back plane
    double dist = xenVec_distance(&eye, &focus);
    ASSERT_EQ(xenView_setDisplayControl(XEN_DISPLAY_CAMERA, 3, 0), XEN_SUCCESS);
    ASSERT_EQ(xenView_setRawCamera(&eye, nullptr, 0, 3), XEN_SUCCESS);
    // Depth is 20000 - 500 = 19500, and the active plane lies 20000 - 10000 = 10000 in front of
    // the back plane. Seen from the origin, e1 is 4000 to the right and 0 up, so it supplies a
    // width but no height.
    ASSERT_EQ(xenView_setArea(3, &e1, &origin, back - front, back - dist, &m), XEN_SUCCESS);

    DPoint3d o;
    DVec3d delta;
    rotMatrix r;
    double active;
    ASSERT_EQ(xenView_getViewBox(&o, &delta, &r, &active, 3), XEN_SUCCESS);
    ExpectNear(o, origin, 1e-6, "origin");
    // The width comes from e1. With the 4:3 window the height becomes 4000 * 3 / 4 = 3000, which
    // is 2 * hh.
    EXPECT_NEAR(delta.x, 2 * hw, 1e-6);
    EXPECT_NEAR(delta.y, 2 * hh, 1e-6);  // the zero height of the corner follows the window's aspect
    EXPECT_NEAR(delta.z, back - front, 1e-6);
    // What a reader of the view derives from it: the eye above the box centre at the back distance,
    // the target on the active plane.
    DPoint3d e, t, localEye{hw, hh, 0}, localTarget{hw, hh, active}, w;
    double f, b;
    xenView_getCameraParameters(&e, &t, nullptr, nullptr, nullptr, &f, &b, 3);
    ExpectNear(e, eye, 1e-6, "eye");
    EXPECT_NEAR(f, front, 1e-6);
    EXPECT_NEAR(b, back, 1e-6);
    // View z counts from the back plane, so the eye is at z = back = 20000, beyond the front plane
    // at 19500.
    localEye.z = b;
    xenRMatrix_multiplyTransposePoint(&w, &r, &localEye);
    ExpectNear({o.x + w.x, o.y + w.y, o.z + w.z}, eye, 1e-6, "origin + R^T (hw, hh, back)");
    xenRMatrix_multiplyTransposePoint(&w, &r, &localTarget);
    // From the origin (-1000, 10000, 0), 2000 right, 1500 up and 10000 towards the viewer lead to
    // (1000, 0, 1500), the focus.
    ExpectNear({o.x + w.x, o.y + w.y, o.z + w.z}, focus, 1e-6, "origin + R^T (hw, hh, active depth)");
    // Bad boxes are refused.
    rotMatrix zero{};
    // A zero matrix has no axes to orient the box.
    EXPECT_EQ(xenView_setArea(3, &e1, &origin, back - front, 0, &zero), XEN_ERROR);
    // Here the matrix is valid and the depth of 0 is what gets refused.
    EXPECT_EQ(xenView_setArea(3, &e1, &origin, 0, 0, &m), XEN_ERROR);
}

TEST_F(ViewModelTest, ScreenAndDesignConversionsInvertEachOther) {
    // The order matters: the check after the loop needs view 0 to be left with its camera on.
    for (bool cameraOn : {false, true}) {
        DPoint3d eye{2000, -8000, 3000}, target{0, 0, 500};
        DVec3d up{0, 0, 1};
        DRange2d window{{-3000, -2250}, {3000, 2250}};
        double front = 100, back = 40000;
        xenView_setDisplayControl(XEN_DISPLAY_CAMERA, 0, cameraOn);
        ASSERT_EQ(
            xenView_setCameraParameters(&eye, &target, &up, nullptr, nullptr, &window, &front, &back, 0),
            XEN_SUCCESS);
        // A screen position stands for a whole line of sight. screenToPoint picks the point where
        // that line meets the active plane, so the plane is put through the target first.
        ASSERT_EQ(xenView_setActiveDepthPoint(0, &target), XEN_SUCCESS);
        // Only the first point, the target itself, lies on the active plane. For the other two,
        // back2 is a different point that shares the pixel.
        DPoint3d points[] = {{0, 0, 500}, {1200, -300, 500}, {-2500, 800, 2000}};
        for (const DPoint3d& p : points) {
            DPoint3d screen, back2;
            ASSERT_EQ(xenView_pointToScreen(&screen, &p, 0), XEN_SUCCESS);
            ASSERT_EQ(xenView_screenToPoint(&back2, &screen, 0), XEN_SUCCESS);
            // back2 lies on the active plane and on the line of sight through p.
            DPoint3d again;
            xenView_pointToScreen(&again, &back2, 0);
            // Compared in pixels because p and back2 need not be the same point in the design.
            EXPECT_NEAR(again.x, screen.x, 1e-6) << cameraOn;
            EXPECT_NEAR(again.y, screen.y, 1e-6) << cameraOn;
            DPoint3d onPlane;
            DVec3d normal;
            xenVec_subtractPoint(&normal, &eye, &target);
            // Reaches the same point by another way, projecting p along the line of sight onto the
            // plane through the target that faces the eye.
            ASSERT_EQ(xenVec_projectPointToPlaneInView(&onPlane, &p, &target, &normal, 0), XEN_SUCCESS);
            ExpectNear(onPlane, back2, 1e-6, cameraOn ? "camera" : "parallel");
        }
        // The target sits at the middle of the view.
        DPoint3d screen;
        xenView_pointToScreen(&screen, &target, 0);
        ScreenRect rect;
        xenWindow_contentRectGetGlobal(&rect, xenWindow_viewWindowGet(0));
        // The window is symmetric about the target, which puts the target at mid width.
        EXPECT_NEAR(screen.x, (rect.left + rect.right) * 0.5, 1e-6);
    }
    // A point behind the eye of a camera view has no screen position.
    DPoint3d behind{4000, -16000, 5500}, screen;
    // The point is the eye plus (2000, -8000, 2500), the step from target to eye taken once more,
    // so it lies straight behind the eye.
    EXPECT_EQ(xenView_pointToScreen(&screen, &behind, 0), XEN_ERROR);
}

// Uses no fixture, since the lens table needs neither a session nor a model.
TEST(StandardLensTest, NormalLensIsFortySixDegreesAndLengthInvertsAngle) {
    double angle, length;
    ASSERT_EQ(xenView_getStandardCameraLens(&angle, &length, 3), XEN_SUCCESS);
    EXPECT_NEAR(angle * 180 / kPi, 46.0, 0.1);
    EXPECT_DOUBLE_EQ(length, 50.0);
    // Starts at 180 degrees, above the first lens, so that the loop can ask for a strict decrease
    // from index 0 on.
    double previous = kPi;
    for (int lens = 0; lens < XEN_STANDARD_LENSES; ++lens) {
        ASSERT_EQ(xenView_getStandardCameraLens(&angle, &length, lens), XEN_SUCCESS);
        EXPECT_LT(angle, previous);  // from fisheye to telescopic
        previous = angle;
        // Ties the two columns of the table together: the length computed from an angle must be
        // the listed one.
        EXPECT_NEAR(xenView_cameraLensLengthFromAngle(angle), length, 1e-9);
    }
    EXPECT_EQ(xenView_getStandardCameraLens(&angle, &length, 7), XEN_ERROR);
    // An angle of 0 has no finite lens length; the answer is 0.
    EXPECT_EQ(xenView_cameraLensLengthFromAngle(0.0), 0.0);
}

}  // namespace

namespace {

// Cuts the view down to a narrow vertical strip by moving its corners, then puts it back from the
// corners saved before.
TEST_F(ViewModelTest, FrustumFromCornersNarrowsAndRestoresTheView) {
    for (bool cameraOn : {true, false}) {
        SCOPED_TRACE(cameraOn);
        DPoint3d eye{0, -10000, 1500}, target{0, 0, 1500};
        DVec3d up{0, 0, 1};
        DRange2d window{{-4000, -3000}, {4000, 3000}};
        double front = 500, back = 30000;
        xenView_setDisplayControl(XEN_DISPLAY_CAMERA, 2, cameraOn);
        ASSERT_EQ(
            xenView_setCameraParameters(&eye, &target, &up, nullptr, nullptr, &window, &front, &back, 2),
            XEN_SUCCESS);
        // GetViewport returns a plain Viewport, while the calls below are used through
        // OrbViewport.
        auto* vp = dynamic_cast<OrbViewport*>(IViewManager::GetManager().GetViewport(2));
        ASSERT_NE(vp, nullptr);
        DPoint3d saved[8], corners[8];
        // Saved in root coordinates, which is what SetFrustumFromRootCorners takes, so the restore
        // needs no conversion.
        vp->GetViewBox(saved, XEN_COORD_ROOT);
        vp->GetViewBox(corners, XEN_COORD_SCREEN);
        ScreenRect r;
        vp->GetViewRect(&r, XEN_COORD_SCREEN);
        // For a view 400 pixels wide, 197 pixels are cut from either side and a strip of 6 remains
        // around the middle.
        double x0 = std::floor(r.left + (400 - 6) * 0.5), x1 = std::floor(r.right - (400 - 6) * 0.5);
        // Bit 0 of a corner's index tells its side in x: odd corners are on the right, even ones
        // on the left. y and depth are not touched, so height and clip distances stay as they
        // were.
        for (int i = 0; i < 8; ++i) corners[i].x = (i & 1) ? x1 : x0;
        // Both conversions work in place and have to run in this order, from screen to view and
        // from view to root.
        vp->ScreenToView(corners, corners, 8);
        vp->ViewToRoot(corners, corners, 8);
        ASSERT_EQ(vp->SetFrustumFromRootCorners(corners, 1.0), XEN_SUCCESS);
        DPoint3d e, t;
        DRange2d w;
        double f, b;
        xenView_getCameraParameters(&e, &t, nullptr, nullptr, &w, &f, &b, 2);
        // The strip is centred on the line of sight, so narrowing it must not move the eye.
        EXPECT_NEAR(e.x, 0, 1e-6);
        EXPECT_NEAR(e.y, -10000, 1e-6);
        EXPECT_NEAR(f, 500, 1e-6);
        EXPECT_NEAR(b, 30000, 1e-6);
        // A strip of 6 out of 400 pixels is 8000 * 6 / 400 = 120 units wide.
        EXPECT_NEAR(w.high.x - w.low.x, 8000.0 * (x1 - x0) / 400, 1e-6);  // the strip's share of the width
        EXPECT_NEAR(w.high.y - w.low.y, 6000, 1e-6);
        ASSERT_EQ(vp->SetFrustumFromRootCorners(saved, 1.0), XEN_SUCCESS);
        xenView_getCameraParameters(&e, &t, nullptr, nullptr, &w, &f, &b, 2);
        EXPECT_NEAR(w.high.x, 4000, 1e-6);
        EXPECT_NEAR(t.y, 0, 1e-6);
        EXPECT_NEAR(b, 30000, 1e-6);
        // Eight corners at the same point enclose no volume.
        DPoint3d degenerate[8] = {};
        EXPECT_EQ(vp->SetFrustumFromRootCorners(degenerate, 1.0), XEN_ERROR);
    }
}

}  // namespace
