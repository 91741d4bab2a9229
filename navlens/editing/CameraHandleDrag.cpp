// The handle editor's drags: start, each step from the start camera, end and cancel.
#include <cmath>

#include "camera/DrawingAids.h"
#include "camera/VectorOps.h"
#include "camera/ViewHelpers.h"
#include "editing/CameraHandleEditor.h"
#include "state/ResourceIds.h"
#include "velahost/XenGeometry.h"
#include "velahost/XenResource.h"
#include "velahost/XenState.h"
#include "velahost/XenView.h"

using namespace navlens_vec;

namespace {

// Lets the user edit a camera by dragging its handles in the other views, as a press, moves and a
// second press. OnDataButton picks a handle and copies the camera to startCamera; each motion puts
// that copy back and applies the whole movement through DragPoint or DragRing. The second press
// keeps the result through EndDrag, while OnResetButton restores the copy. Between events the
// state lives in dragging, dragHandle and startCamera.
constexpr int kPointRulerFlags = 22;
constexpr int kRingRulerFlags = 21;
constexpr double kClipRatio = 1000.0;

// A null event counts as outside the camera's view, so OnResetButton can cancel a drag without
// one.
bool InCameraView(const Camera* camera, const OrbButtonEvent* event) {
    return event && camera && event->GetViewNum() == camera->viewNumber;
}

// The three axes of a camera: back = unit(eye − focus), right = unit(up × back), forward = −back.
struct CameraAxes {
    // Members are initialised in declaration order and both right and forward are computed from
    // back, so back must stay first.
    _dVec3d back, right, forward;
    explicit CameraAxes(const Camera& c)
        : back(Unit(Diff(c.eye, c.focus))), right(Unit(Cross(c.up, back))), forward(Neg(back)) {}
};

void Recompute(Camera& c, bool clip) {
    c.UpdateWindowFromLens();
    c.UpdateUpVector();
    c.UpdateWindow();
    if (clip) c.UpdateClipDistances();
}

}  // namespace

// The same button starts and ends a drag. A press that finds no handle also runs EndDrag, which
// clears the drag state and applies the camera.
bool CameraHandleEditor::OnDataButton(const OrbButtonEvent& event) {
    if (!camera || !camera->IsValid() || InCameraView(camera, &event)) return true;
    if (!dragging) dragHandle = GetHandleAtCursor(event);
    if (dragging || dragHandle == 0) {
        EndDrag();
        return true;
    }
    dragging = 1;
    inDynamics = true;
    startCamera.CopyFrom(*camera);
    // Picking a ring has just stored the hit in ringPickPoint; starting ringDragPoint there makes
    // the two feedback lines coincide until the first motion.
    ringDragPoint = ringPickPoint;
    xenState_setCoordinateLockOverrides(kAllLocksOff);

    DPoint3d origin{};
    rotMatrix matrix{};
    int flags = kPointRulerFlags;
    if (!IsRingHandle(dragHandle)) {
        camera->GetHandlePoint(&origin, dragHandle);
    } else {
        origin = RotationCentre(*camera);
        CameraAxes axes(*camera);
        _dVec3d axis = dragHandle == PitchRing     ? Unit(Cross(axes.forward, camera->up))
                       : dragHandle == HeadingRing ? Unit(Cross(axes.right, axes.forward))
                                                   : axes.forward;
        // The rows form a right-handed frame at the picked point: with axis (0,0,1) and radial
        // (1,0,0), tangent is (0,1,0), the way a positive turn moves the point.
        _dVec3d radial = Unit(Diff(ringPickPoint, origin));
        _dVec3d tangent = Unit(Cross(axis, radial));
        const _dVec3d rows[3] = {radial, tangent, axis};
        for (int r = 0; r < 3; ++r) {
            matrix.form3d[r][0] = rows[r].x;
            matrix.form3d[r][1] = rows[r].y;
            matrix.form3d[r][2] = rows[r].z;
        }
        flags = kRingRulerFlags;
    }
    RestoreAids();
    xenState_setRulerContext(flags, &origin, nullptr, nullptr, nullptr, &matrix);
    return true;
}

void CameraHandleEditor::EndDrag() {
    dragging = 0;
    startCamera.Reset();
    dragHandle = 0;
    SuspendAids();
    xenState_setCoordinateLockOverrides(kAllLocksOff);
    ringStartAngle = ringSweep = 0.0;
    inDynamics = false;
    updateState = 1;
    ApplyCamera(camera, false, 1);
}

bool CameraHandleEditor::OnResetButton(const OrbButtonEvent* event) {
    if (!camera || !dragging || InCameraView(camera, event)) return true;
    // The copy must be taken back before startCamera is reset below. Applying it again replaces
    // what live updates may already have shown.
    camera->CopyFrom(startCamera);
    inDynamics = false;
    updateState = 1;
    ApplyCamera(camera, false, 0);
    dragging = 0;
    dragHandle = 0;
    startCamera.Reset();
    ringStartAngle = ringSweep = 0.0;
    SuspendAids();
    return true;
}

bool CameraHandleEditor::OnModelMotion(const OrbButtonEvent& event) {
    if (!camera || InCameraView(camera, &event)) return true;
    if (!dragging || dragHandle == 0) {
        PickHandle(event);
        HideHandleTip();
        return true;
    }
    DPoint3d p = event.GetPoint();
    // The plane goes through the handle's position after the previous step, because the camera is
    // not yet restored here, and is perpendicular to the view direction. If the projection fails,
    // the event's own point is used.
    if (!xenTentPoint_isActive() &&
        xenState_setRulerContext(0, nullptr, nullptr, nullptr, nullptr, nullptr) != 0) {
        DPoint3d onPlane{};
        camera->GetHandlePoint(&onPlane, dragHandle);
        DVec3d normal{};
        GetViewDirection(&normal, nullptr, nullptr, event.GetViewNum());
        DPoint3d projected = p;
        if (xenVec_projectPointToPlaneInView(&projected, &event.GetPoint(), &onPlane, &normal,
                                             event.GetViewNum()) == XEN_SUCCESS)
            p = projected;
    }
    // Steps therefore do not add up: turns of 10 and then 12 degrees since the press give 12, not
    // 22. A refused clip drag likewise falls back to the starting distance.
    camera->CopyFrom(startCamera);
    if (IsRingHandle(dragHandle))
        DragRing(event);
    else
        DragPoint(dragHandle, p);

    if (liveUpdate == 1) {
        ApplyCamera(camera, true, 0);
    } else {
        IViewManager& manager = IViewManager::GetManager();
        manager.RefreshAll(true);
        manager.SetNeedsRefreshOnAllViewports();
    }
    return true;
}

void CameraHandleEditor::DragPoint(int handle, const DPoint3d& p) {
    Camera& c = *camera;
    const Camera& s = startCamera;
    switch (handle) {
        case Eye:
            c.eye = p;
            Recompute(c, true);
            break;
        case Focus:
            c.focus = p;
            c.shiftPoint = Offset(p, Diff(s.shiftPoint, s.focus));
            Recompute(c, true);
            break;
        case ShiftPoint:
            c.shiftPoint = p;
            Recompute(c, false);
            break;
        case Middle: {
            // Moves the camera without turning it. With eye (0,0,0), focus (10,0,0) and p (5,3,0),
            // o is (5,0,0), giving focus (10,3,0) and eye (0,3,0).
            DPoint3d middle = Offset(s.eye, Diff(s.focus, s.eye), 0.5);
            _dVec3d o = Diff(s.focus, middle);
            c.focus = Offset(p, o);
            c.eye = Offset(p, o, -1.0);
            c.shiftPoint = Offset(c.focus, Diff(s.shiftPoint, s.focus));
            Recompute(c, false);
            break;
        }
        case WindowCorner:
            c.SetWindowFromCorner(p);
            // Half width 5 at distance 10 gives 2·atan(0.5), about 53.13 degrees. The angle is set
            // before Recompute, which starts with UpdateWindowFromLens and would otherwise work
            // from the old lens.
            c.SetLensAngle(2.0 * std::atan2(c.halfWidth, Distance(c.eye, c.focus)) * kDegPerRad);
            Recompute(c, false);
            break;
        case FrontClip:
        case BackClip: {
            // Measured along the view axis, so a point behind the eye or off to the side of the
            // axis gives the distance of its foot on the axis (negative behind the eye).
            double d = Dot(Diff(p, c.eye), c.GetForwardDirection());
            double e = Distance(c.eye, c.target);
            if (handle == FrontClip) {
                // The front must lie before the target and the back distance may be at most 1000
                // times the front. With the target at 100 and the back at 2000, values from 2 up
                // to just below 100 pass.
                if (d < e && d * kClipRatio >= c.backDistance && e > 0.0) {
                    c.frontDistance = d;
                    c.frontFraction = d / e;
                } else {
                    xenOutput_rscPrintf(1, nullptr, kMessageList, kMsgFrontClipRefused);
                }
            } else {
                if (d > e && d / kClipRatio <= c.frontDistance && e > 0.0) {
                    c.backDistance = d;
                    c.backFraction = d / e;
                } else {
                    xenOutput_rscPrintf(1, nullptr, kMessageList, kMsgBackClipRefused);
                }
            }
            break;
        }
        default:
            break;
    }
}

void CameraHandleEditor::DragRing(const OrbButtonEvent& event) {
    const Camera& s = startCamera;
    DPoint3d centre = RotationCentre(s);
    CameraAxes axes(s);
    _dVec3d reference, normal;
    switch (dragHandle) {
        case PitchRing:
            reference = axes.forward;
            normal = Unit(Cross(axes.forward, s.up));
            break;
        case HeadingRing:
            reference = axes.right;
            normal = Unit(Cross(axes.right, axes.forward));
            break;
        default:
            reference = s.up;
            normal = axes.forward;
            break;
    }
    DPoint3d q = event.GetPoint();
    xenVec_projectPointToPlaneInView(&q, &event.GetPoint(), &ringPickPoint, &normal, event.GetViewNum());
    ringDragPoint = Offset(centre, Unit(Diff(q, centre)), Distance(s.eye, s.focus));

    reference = Neg(reference);
    _dVec3d toPick = Unit(Diff(ringPickPoint, centre));
    _dVec3d toDrag = Unit(Diff(ringDragPoint, centre));
    ringStartAngle = xenVec_signedAngleBetweenVectors(&reference, &toPick, &normal);
    // The turn since the press, taken the short way round: a press next to the reference's
    // opposite would otherwise give a turn of almost a whole revolution for a small movement.
    double t = std::remainder(xenVec_signedAngleBetweenVectors(&reference, &toDrag, &normal) - ringStartAngle,
                              2.0 * kPi);

    // t stays within half a turn, but the drawn sweep may exceed it: after a sweep of 3.0, a t of
    // -3.0 becomes about 3.28 instead of jumping to the other side. When both values are small, a
    // change of sign is a real reversal through zero, so the old sweep is dropped first.
    if (std::fabs(ringSweep) + std::fabs(t) < 1.0) ringSweep = 0.0;
    if (t < 0.0 && ringSweep > 0.0)
        ringSweep = t + 2.0 * kPi;
    else if (t > 0.0 && ringSweep < 0.0)
        ringSweep = t - 2.0 * kPi;
    else
        ringSweep = t;

    // The camera turns by t, not by ringSweep; the two differ by whole revolutions at most.
    // keepEye must agree with the centre chosen by RotationCentre.
    double degrees = t * kDegPerRad;
    bool keepEye = !rotateAboutFocus;
    Camera& c = *camera;
    if (dragHandle == PitchRing)
        c.SetOrientation(s.pitch + degrees, s.heading, s.shiftPitch + degrees, s.shiftHeading, keepEye);
    else if (dragHandle == HeadingRing)
        c.SetOrientation(s.pitch, s.heading + degrees, s.shiftPitch, s.shiftHeading + degrees, keepEye);
    else
        c.SetRoll(s.roll + degrees);
}

bool CameraHandleEditor::OnModelNoMotion(const OrbButtonEvent& event) {
    if (camera && !InCameraView(camera, &event) && !dragging) ShowHandleTip(event);
    return true;
}
