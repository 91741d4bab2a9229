// Camera: reading the camera of a view and writing it back.
#include <cmath>

#include "camera/Camera.h"
#include "camera/VectorOps.h"
#include "camera/ViewGeometry.h"
#include "velahost/ViewManager.h"
#include "velahost/XenGeometry.h"
#include "velahost/XenState.h"
#include "velahost/XenView.h"

using namespace navlens_vec;

namespace {

// origin + Rᵀ·v: a point given in view axes relative to the view box origin.
_dPoint3d FromViewBox(const _dPoint3d& origin, const rotMatrix& rotation, double x, double y, double z) {
    _dPoint3d local = Pt(x, y, z);
    _dPoint3d design;
    xenRMatrix_multiplyTransposePoint(&design, &rotation, &local);
    return Offset(origin, AsVec(design));
}

}  // namespace

// Fills the camera from the view in dependency order: sizes and points, projection kind, clip
// fractions, focus, then angles and lens. An XEN_ERROR return can leave some fields already
// overwritten, so the camera should not be used after one.
int Camera::ReadFromView(int view) {
    viewNumber = view;
    if (!IsValid()) return XEN_ERROR;
    Viewport* viewport = IViewManager::GetManager().GetViewport(view);
    if (!viewport) return XEN_ERROR;
    _dPoint3d origin;
    _dVec3d delta;
    rotMatrix rotation;
    double activeDepth = 0.0;
    if (viewport->GetViewInfo(&origin, &delta, &rotation, &activeDepth) != XEN_SUCCESS) return XEN_ERROR;

    halfWidth = delta.x * 0.5;
    halfHeight = delta.y * 0.5;
    if (xenView_getCameraParameters(&eye, &target, &up, nullptr, &window, &frontDistance, &backDistance,
                                    view) != 0)
        return XEN_ERROR;

    if (viewport->IsCameraOn()) {
        double w = std::fabs(window.high.x - window.low.x);
        double h = std::fabs(window.high.y - window.low.y);
        // Written as a negated comparison so that NaN is rejected along with an empty window.
        if (!(w > 0.0) || !(h > 0.0)) return XEN_ERROR;
        // An offset below one percent of the window size counts as centred: -4.95 to 5.05 is off
        // by 0.05 against a limit of 0.1 and passes, while -4 to 6 does not.
        bool xCentred = std::fabs(window.low.x + window.high.x) / 2.0 < 0.01 * w;
        bool yCentred = std::fabs(window.low.y + window.high.y) / 2.0 < 0.01 * h;
        if (xCentred && yCentred)
            projectionKind = Centered;
        else if (xCentred && std::fabs(Unit(Diff(target, eye)).z) < 0.0001)
            projectionKind = TwoPoint;
        else
            projectionKind = OffAxis;
    } else {
        projectionKind = Parallel;
        // Replaces the eye and target just read with points on the centre line of the view box, at
        // the back distance and at the active depth.
        eye = FromViewBox(origin, rotation, halfWidth, halfHeight, backDistance);
        target = FromViewBox(origin, rotation, halfWidth, halfHeight, activeDepth);
    }

    // A camera whose eye sits on its target has no depth to measure the clip planes against.
    double d = Distance(eye, target);
    frontFraction = d > 0.0 ? frontDistance / d : 0.0;
    backFraction = d > 0.0 ? backDistance / d : 0.0;

    // Must run before the roll and the angles, which both use focus and shiftPoint.
    ComputeFocus(FromViewBox(origin, rotation, delta.x * 0.5, delta.y * 0.5, delta.z * 0.5));

    int vertical = 0;
    // Roll is measured about the shift line for OffAxis and about the view axis otherwise,
    // matching the angles UpdateUpVector applies it with.
    if (projectionKind == OffAxis)
        roll = RollAngle(&vertical, up, focus, shiftPoint);
    else
        roll = RollAngle(&vertical, up, eye, focus);
    UpdateAngles();
    // In a vertical view roll and heading turn about the same axis, so the measured angle is
    // stored as heading and roll keeps only 180 for looking up or 0 for looking down.
    if (vertical) {
        heading = roll;
        roll = pitch > 0.0 ? 180.0 : 0.0;
    }
    lensAngle = LensAngleFromHalfWidth(halfWidth, eye, focus);
    return XEN_SUCCESS;
}

// Recomputes the half sizes from lensAngle and then the angles; the window rectangle is not
// touched. A parallel camera, or one with eye and focus together, keeps its half sizes.
void Camera::UpdateWindowFromLens() {
    if (projectionKind != Parallel && !Equal(eye, focus)) {
        double a = Aspect();
        halfWidth = HalfWidthFromLensAngle(lensAngle, eye, focus);
        halfHeight = halfWidth / a;
    }
    UpdateAngles();
}

void Camera::ApplyToView() {
    if (!IsValid()) return;
    // View undo is off while the view is changed and its former state is put back at the end, so
    // an early return added in between would leave it off.
    int previous = xenUndo_setViewUndoActive(viewNumber, 0);
    if (!xenView_isActive(viewNumber) || !xenView_isVisible(viewNumber)) xenView_turnOn(viewNumber);

    if (projectionKind != Parallel) {
        // Derived from the current half width, not from the lensAngle field, and converted because
        // the host call takes radians.
        double angle = LensAngleFromHalfWidth(halfWidth, eye, focus) * kRadPerDeg;
        double one = 1.0;
        xenView_setDisplayControl(XEN_DISPLAY_CAMERA, viewNumber, 1);
        xenView_setCameraParameters(&eye, &target, &up, &angle, &one, &window, &frontDistance, &backDistance,
                                    viewNumber);
        xenView_setActiveDepthPoint(viewNumber, &target);
    } else {
        xenView_setDisplayControl(XEN_DISPLAY_CAMERA, viewNumber, 0);
        _dVec3d d = GetForwardDirection();
        _dVec3d r = Unit(Cross(d, up));
        ClosedRectanglePoints e;
        ClosedRectangle(e, eye, Scale(r, halfWidth), Scale(up, halfHeight));
        rotMatrix m;
        // Corner e[0] and its neighbours e[1] and e[3] give the directions of the rectangle's two
        // sides.
        xenRMatrix_from3Points(&m, &e[0], &e[1], &e[3]);
        xenRMatrix_invert(&m, &m);
        double focusDistance = Distance(eye, focus);
        transform t{};
        SetRotationFromAngles(t, roll * kRadPerDeg, kPi - pitch * kRadPerDeg, heading * kRadPerDeg);
        xenTMatrix_setTranslation(&t, &focus);
        // In this frame local x runs from the focus towards the eye, so p is a corner of the view
        // box on the back clip plane. With focus distance 10 and back distance 15, x is -5, which
        // is 5 beyond the focus.
        _dPoint3d local = Pt(focusDistance - backDistance, halfWidth, halfHeight);
        _dPoint3d p;
        xenTMatrix_multiplyPoint(&p, &t, &local);
        xenView_setRawCamera(&eye, nullptr, 0.0, viewNumber);
        // Depths count forward from the back plane: front 2, back 15 and focus 10 give a box 13
        // deep with the active depth at 5.
        xenView_setArea(viewNumber, &e[1], &p, backDistance - frontDistance, backDistance - focusDistance,
                        &m);
    }
    xenUndo_setViewUndoActive(viewNumber, previous);
}
