// The geometric operations of Camera: each changes the points or the angles it is about and then
// rebuilds the dependent quantities in a fixed order (angles or points, up vector, window and
// target, clip distances).
#include <cmath>

#include "camera/Camera.h"
#include "camera/VectorOps.h"
#include "camera/ViewGeometry.h"
#include "velahost/XenGeometry.h"

using namespace navlens_vec;

namespace {

// Point where the line through linePoint along lineDir meets the plane through planePoint with
// the same normal; `fallback` when the host finds no intersection.
_dPoint3d LinePlaneIntersect(const _dPoint3d& linePoint, const _dVec3d& lineDir, const _dPoint3d& planePoint,
                             const _dVec3d& normal, int projectWhenParallel, const _dPoint3d& fallback) {
    _dPoint3d out = fallback;
    xenVec_linePlaneIntersect(&out, &linePoint, &lineDir, &planePoint, &normal, projectWhenParallel);
    return out;
}

_dPoint3d TransformPoint(const transform& t, const _dPoint3d& p) {
    _dPoint3d out;
    xenTMatrix_multiplyPoint(&out, &t, &p);
    return out;
}

void SetTranslation(transform& t, const _dPoint3d& origin) {
    xenTMatrix_setTranslation(&t, &origin);
}

_dVec3d Horizontal(_dVec3d v) {
    v.z = 0.0;
    return v;
}

}  // namespace

_dVec3d Camera::GetForwardDirection() const {
    return Unit(Diff(focus, eye));
}

_dVec3d Camera::GetBackDirection() const {
    return Unit(Diff(eye, focus));
}

double Camera::Aspect() const {
    // The fallback of 1 keeps the result positive, so callers can divide by it.
    if (halfWidth > 0.0 && halfHeight > 0.0) return halfWidth / halfHeight;
    return 1.0;
}

// Parallel and Centered cameras look straight at their target, so the focus is the target. The
// other two kinds take the line through the view centre along the view axis and cut it with the
// plane through the target perpendicular to that axis: the focus gets the target's depth but the
// centre of the window. The caller must have set eye and target.
void Camera::ComputeFocus(const _dPoint3d& viewCentre) {
    if (projectionKind != OffAxis && projectionKind != TwoPoint) {
        focus = target;
        shiftPoint = focus;
        return;
    }
    _dVec3d v = Diff(target, eye);
    if (projectionKind == TwoPoint) v.z = 0.0;
    v = Unit(v);
    focus = LinePlaneIntersect(viewCentre, v, target, v, 0, focus);
    // Half the eye-focus distance is also what SetOrientation uses when it rebuilds the shift
    // point.
    if (projectionKind == OffAxis)
        shiftPoint = Offset(focus, v, Distance(eye, focus) * 0.5);
    else
        shiftPoint = focus;
}

void Camera::UpdateAngles() {
    heading = pitch = shiftHeading = shiftPitch = 0.0;
    _dVec3d d = GetForwardDirection();
    // Within about 2.6 degrees of vertical the heading is poorly defined, so pitch snaps to 90 or
    // -90 and the other angles stay 0. ReadFromView then recovers the heading from the roll.
    if (d.z > 0.999) {
        pitch = 90.0;
        return;
    }
    if (d.z < -0.999) {
        pitch = -90.0;
        return;
    }
    // The unnormalised difference is enough, as atan2 needs only ratios: (3, 3, 0) gives heading
    // 45 and pitch 0.
    _dVec3d f = Diff(focus, eye);
    heading = std::atan2(f.y, f.x) * kDegPerRad;
    pitch = std::atan2(f.z, std::hypot(f.x, f.y)) * kDegPerRad;
    if (projectionKind == OffAxis) {
        _dVec3d s = Diff(shiftPoint, focus);
        shiftHeading = std::atan2(s.y, s.x) * kDegPerRad;
        shiftPitch = std::atan2(s.z, std::hypot(s.x, s.y)) * kDegPerRad;
    } else {
        shiftHeading = heading;
        shiftPitch = projectionKind == TwoPoint ? 0.0 : pitch;
    }
}

// Derives up from roll and the current angles by placing probe points in a rotated frame at the
// focus. Because of kPi - p, local x points from the focus back towards the eye and local z points
// down, so the probe at negative z lies in the up direction. The half sizes must not be zero, or
// the probe falls on the focus and gives no direction.
void Camera::UpdateUpVector() {
    bool offAxis = projectionKind == OffAxis;
    double p = offAxis ? shiftPitch : pitch;
    double h = offAxis ? shiftHeading : heading;
    transform t{};
    SetRotationFromAngles(t, roll * kRadPerDeg, kPi - p * kRadPerDeg, h * kRadPerDeg);
    SetTranslation(t, focus);
    if (projectionKind == Parallel || projectionKind == Centered) {
        _dPoint3d q = TransformPoint(t, Pt(0.0, 0.0, -2.0 * halfHeight));
        up = Unit(Diff(q, focus));
        return;
    }
    _dPoint3d q = TransformPoint(t, Pt(0.0, halfWidth, 0.0));
    _dVec3d w;
    if (offAxis) {
        w = Diff(shiftPoint, focus);
        // A shift point on the eye's side of the focus is mirrored through the focus, so the shift
        // direction points away from the eye. This method can therefore change shiftPoint as well
        // as up.
        if (Dot(w, Diff(focus, eye)) < 0.0) {
            w = Neg(w);
            shiftPoint = Offset(focus, w);
        }
    } else {
        w = Horizontal(Diff(focus, eye));
    }
    w = Unit(w);
    _dVec3d n = Unit(Diff(focus, q));
    // With heading 0 and no roll the probe lies at +y, so n is (0, -1, 0) and w is (1, 0, 0);
    // their cross product is (0, 0, 1).
    up = Unit(Cross(n, w));
}

void Camera::UpdateWindow() {
    // A parallel camera keeps its window, target and clip distances, since UpdateClipDistances is
    // skipped too.
    if (projectionKind == Parallel) return;
    if (projectionKind == OffAxis || projectionKind == TwoPoint) {
        _dVec3d v =
            projectionKind == OffAxis ? Unit(Diff(shiftPoint, focus)) : Unit(Horizontal(Diff(focus, eye)));
        // The target becomes the foot of the perpendicular from the eye to the window plane, which
        // is the origin that window coordinates are measured from.
        target = LinePlaneIntersect(eye, v, focus, v, 1, target);
        // m is the corner of a right triangle: target to m is the vertical part of the shift and m
        // to focus the horizontal part.
        _dPoint3d m = LinePlaneIntersect(target, up, focus, up, 0, focus);
        _dVec3d c = Cross(v, up);
        double dy = Distance(target, m);
        double dx = Distance(focus, m);
        _dVec3d n = Unit(Diff(focus, target));
        // Distances carry no sign, so it is recovered from the side on which the focus lies. A
        // focus 3 right of and 1 below the target, with half sizes 4 and 2, gives dx 3 and dy -1,
        // so the window runs from -1 to 7 and from -3 to 1.
        if (Dot(n, c) < 0.0) dx = -dx;
        if (Dot(n, up) < 0.0) dy = -dy;
        window = DRange2d{{dx - halfWidth, dy - halfHeight}, {dx + halfWidth, dy + halfHeight}};
    } else {
        window = DRange2d{{-halfWidth, -halfHeight}, {halfWidth, halfHeight}};
        target = focus;
    }
    UpdateClipDistances();
}

void Camera::UpdateClipDistances() {
    double d = Distance(eye, target);
    frontDistance = d * frontFraction;
    // Raising the back fraction keeps the back plane from lying in front of the front plane. At
    // distance 20, fractions 0.1 and 1.5 give 2 and 30.
    if (frontFraction > backFraction) backFraction = frontFraction;
    backDistance = d * backFraction;
}

void Camera::SetOrientation(double newPitch, double newHeading, double newShiftPitch, double newShiftHeading,
                            bool keepEye) {
    pitch = newPitch;
    heading = newHeading;
    shiftPitch = newShiftPitch;
    shiftHeading = newShiftHeading;
    double d = Distance(eye, focus);
    // A zero distance would leave eye and focus on the same point whatever the angles, so a unit
    // distance is used instead.
    if (d == 0.0) d = 1.0;
    transform t{};
    SetRotationFromAngles(t, 0.0, -pitch * kRadPerDeg, heading * kRadPerDeg);
    // Either the focus swings around a fixed eye or the eye orbits a fixed focus; the distance
    // between them is kept.
    if (keepEye) {
        SetTranslation(t, eye);
        focus = TransformPoint(t, Pt(d, 0.0, 0.0));
    } else {
        SetTranslation(t, focus);
        eye = TransformPoint(t, Pt(-d, 0.0, 0.0));
    }
    if (projectionKind == OffAxis) {
        transform s{};
        SetRotationFromAngles(s, 0.0, -shiftPitch * kRadPerDeg, shiftHeading * kRadPerDeg);
        SetTranslation(s, focus);
        shiftPoint = TransformPoint(s, Pt(d * 0.5, 0.0, 0.0));
    }
    // The order matters: the up vector needs the new points and may flip shiftPoint, and the
    // window is computed from both.
    UpdateUpVector();
    UpdateWindow();
}

void Camera::SetRoll(double newRoll) {
    // Brings the roll into 0 up to but not including 360, so -90 becomes 270. The last test
    // catches a tiny negative remainder that rounds to exactly 360 when 360 is added.
    double r = std::fmod(newRoll, 360.0);
    if (r < 0.0) r += 360.0;
    if (r >= 360.0) r = 0.0;
    roll = r;
    UpdateUpVector();
    UpdateWindow();
}

void Camera::SetLensAngle(double angle) {
    ClampLensAngle(angle);
    // Read before halfWidth changes, so that the height follows the old proportions: 8 by 6
    // narrowed to 4 gives 3.
    double a = Aspect();
    halfWidth = HalfWidthFromLensAngle(angle, eye, focus);
    halfHeight = halfWidth / a;
    lensAngle = angle;
    UpdateWindow();
}

void Camera::SetFocusDistance(double distance, bool keepEye) {
    _dVec3d d = GetForwardDirection();
    // The shift offset is taken before the focus moves and then reapplied, so the shift direction
    // survives the change of distance.
    _dVec3d w = Diff(shiftPoint, focus);
    if (keepEye)
        focus = Offset(eye, d, distance);
    else
        eye = Offset(focus, d, -distance);
    shiftPoint = Offset(focus, w);
    UpdateWindow();
}

void Camera::SetProjectionKind(int kind) {
    if (!IsProjectionKind(kind)) return;
    if (kind == TwoPoint) SetRoll(0.0);
    // A two-point camera has a vertical window plane; starting the shift pitch at 0 keeps it
    // vertical when switching to OffAxis.
    double x = (projectionKind == TwoPoint && kind == OffAxis) ? 0.0 : pitch;
    shiftPitch = x;
    shiftHeading = heading;
    // Assigned before SetOrientation, which rebuilds shiftPoint only if the kind is already
    // OffAxis.
    projectionKind = kind;
    SetOrientation(pitch, heading, x, heading, true);
    UpdateUpVector();
    UpdateWindow();
}

// Solves focus - point = s * c + t * up for s, the sideways distance, and sizes the window from
// it; t is dropped because the height follows from the aspect. Only the half sizes change here, so
// the window rectangle stays as it was until UpdateWindow runs.
void Camera::SetWindowFromCorner(const _dPoint3d& point) {
    if (up.x == 0.0 && up.y == 0.0 && up.z == 0.0) return;
    _dVec3d d = projectionKind == OffAxis ? Unit(Diff(shiftPoint, focus)) : GetForwardDirection();
    _dVec3d c = Cross(d, up);
    if (Equal(up, c)) return;
    double a = Aspect();
    _dVec3d f = Diff(focus, point);
    double s = halfWidth;
    // Two coordinates are enough to solve for s, and the first pair with a usable determinant is
    // taken. With c (0, -1, 0) and up (0, 0, 1), the xy pair gives 0 and the yz pair gives -1; a
    // difference of (0, 5, 2) then yields s = -5 and a half width of 5.
    double det = c.x * up.y - c.y * up.x;
    if (std::fabs(det) > 1e-12) {
        s = (up.y * f.x - up.x * f.y) / det;
    } else if (det = c.y * up.z - up.y * c.z; std::fabs(det) > 1e-12) {
        s = (f.y * up.z - up.y * f.z) / det;
    } else if (det = c.x * up.z - up.x * c.z; std::fabs(det) > 1e-12) {
        s = (f.x * up.z - up.x * f.z) / det;
    }
    halfWidth = s != 0.0 ? std::fabs(s) : halfHeight * a;
    halfHeight = halfWidth / a;
}

void Camera::Move(double forward, double right, double upAmount, double headingDelta, double pitchDelta,
                  bool keepEye, bool horizontal) {
    if (forward != 0.0 || right != 0.0 || upAmount != 0.0) {
        _dVec3d d = GetForwardDirection();
        _dVec3d u = up;
        _dVec3d r = Unit(Cross(d, u));
        // Looking almost straight up or down leaves no usable plan direction, so the horizontal
        // request is then ignored.
        if (horizontal && (std::fabs(d.x) > 0.0001 || std::fabs(d.y) > 0.0001)) {
            r.z = 0.0;
            double len = Length(r);
            // Flattening shortens the right vector of a rolled camera, so it is rescaled to unit
            // length; if it was vertical, nothing is left to move along and the sideways step is
            // dropped.
            if (len <= 1e-15)
                right = 0.0;
            else
                r = Scale(r, 1.0 / len);
            d.z = 0.0;
            u = Vec(0.0, 0.0, 1.0);
        }
        _dVec3d delta = Add(Add(Scale(r, right), Scale(d, forward)), Scale(u, upAmount));
        eye = Offset(eye, delta);
        target = Offset(target, delta);
        focus = Offset(focus, delta);
        shiftPoint = Offset(shiftPoint, delta);
    }
    // Moving the points by one common offset leaves directions, window and clip distances valid,
    // so a pure move needs no rebuild.
    if (headingDelta == 0.0 && pitchDelta == 0.0) return;
    if (projectionKind == TwoPoint) {
        // A step that would reach 80 degrees is dropped whole, not shortened: from 79, a step of 2
        // leaves the pitch at 79. The other kinds shorten the step to stop at 90, so 85 plus 10
        // becomes 90.
        if (pitch + pitchDelta >= 80.0 || pitch + pitchDelta <= -80.0) pitchDelta = 0.0;
        if (pitch >= 80.0) pitch = 80.0;
        if (pitch <= -80.0) pitch = -80.0;
    } else {
        if (pitch + pitchDelta > 90.0) pitchDelta = 90.0 - pitch;
        if (pitch + pitchDelta < -90.0) pitchDelta = -90.0 - pitch;
    }
    // The shift angles turn by the same, already limited, amounts, which keeps their differences
    // from pitch and heading.
    SetOrientation(pitch + pitchDelta, heading + headingDelta, shiftPitch + pitchDelta,
                   shiftHeading + headingDelta, keepEye);
}
